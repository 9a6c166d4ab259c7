/*
 * Registers a version 3 driver entry whose driver, data and configuration files are one and the
 * same Wine module. Finding the name already installed counts as success, so the call can be
 * repeated.
 */
#include "standin_printer_driver.h"

#include <winspool.h>

namespace rz::standins {

bool InstallStandinPrinterDriver(const wchar_t* driverName) {
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(driverName);
  driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
  driver.pDataFile = const_cast<LPWSTR>(L"wineps.drv");
  driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
  return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES) ||
         GetLastError() == ERROR_PRINTER_DRIVER_ALREADY_INSTALLED;
}

}  // namespace rz::standins
