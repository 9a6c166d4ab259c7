/*
 * Turns the driver package into a working printer for a test and takes it away again. The
 * constructor gathers the files in a temporary folder, adds driver and queue from there, then
 * opens the queue and loads the plug-in. A failed install, open or load leaves a null handle, so
 * callers ask Installed() and Plugin() first; a failed file copy throws. The destructor takes the
 * parts down in order of dependence. The two free functions rewrite stored state: capability bits
 * and custom papers.
 */
#include "driver_package.h"

#include <winspool.h>

#include <fstream>
#include <vector>

#include "custom_paper_files.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "rz240_fixture.h"
#include "simulator_process.h"

namespace rz::ui::testing {
namespace fs = std::filesystem;

DriverPackage::DriverPackage(const std::wstring& driverName, const PackageOptions& options)
    : driverName_(driverName) {
  // The process id keeps parallel test processes apart. Within one process a package must be gone
  // before the next is built, as both would use the same folder.
  const std::string tag = std::to_string(GetCurrentProcessId());
  folder_ = fs::temp_directory_path() / ("rz-veldui-" + tag);
  // A former process with the same id may have left files, and copy_file without options fails
  // when its target exists.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  fs::copy_file(rz::harness::ZPathFromUnix(RZ_PACKAGE_URES), folder_ / "VELDURES.DLL");
  fs::copy_file(RZ_PACKAGE_INI, folder_ / "VELD.INI");
  // Appended, so the lines fall into the section the INI file ends with. The temporary stream
  // closes with the statement, before the install copies the file.
  if (!options.iniLines.empty()) {
    std::ofstream(folder_ / "VELD.INI", std::ios::binary | std::ios::app) << options.iniLines;
  }
  fs::copy_file(rz::harness::ZPathFromUnix(RZ_PACKAGE_UI), folder_ / "VELDUI.DLL");
  fs::copy_file(rz::harness::ZPathFromUnix(RZ_PACKAGE_CMND), folder_ / "VELDCMND.DLL");
  fs::copy_file(RZ_PACKAGE_DATA_FILE, folder_ / "VELD.DAT");
  fs::copy_file(RZ_PACKAGE_INF, folder_ / "RZ240.inf");
  printerName_ = driverName_ + L" queue " + std::wstring(tag.begin(), tag.end());
  const std::string port = options.unixPort.empty()
                               ? rz::harness::ScratchFolderUnix() + "/rz-veldui-" + tag + ".bin"
                               : options.unixPort;
  const std::wstring portName(port.begin(), port.end());
  portFile_ = fs::path(rz::harness::ZPathFromUnix(port)).wstring();
  if (options.installer ? options.installer((folder_ / "RZ240.inf").wstring(), printerName_, portName)
                        : AddDriverAndPrinter(portName)) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(printerName_.data(), &printer_, &access)) printer_ = nullptr;
  }
  DWORD needed = 0;
  std::vector<wchar_t> driverFolder(MAX_PATH);
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(driverFolder.data()),
                                 MAX_PATH * sizeof(wchar_t), &needed)) {
    // Folder 3 holds the version 3 drivers, matching cVersion in AddDriverAndPrinter; the plug-in
    // tested is thus the copy the spooler made.
    plugin_ = LoadLibraryW((std::wstring(driverFolder.data()) + L"\\3\\VELDUI.DLL").c_str());
  }
  if (!plugin_) plugin_ = LoadLibraryW((folder_ / "VELDUI.DLL").wstring().c_str());
}

bool DriverPackage::AddDriverAndPrinter(const std::wstring& portName) {
  const std::wstring driverPath = (folder_ / "VELDCMND.DLL").wstring();
  const std::wstring dataFile = (folder_ / "VELD.DAT").wstring();
  const std::wstring configFile = (folder_ / "VELDUI.DLL").wstring();
  // A null ends each name and one more null ends the list.
  std::wstring dependent = (folder_ / "VELDURES.DLL").wstring() + L'\0' +
                           (folder_ / "VELD.INI").wstring() + L'\0' + L'\0';
  std::wstring help = L"VELD.CHM";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = driverName_.data();
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(configFile.c_str());
  driver.pDependentFiles = dependent.data();
  driver.pHelpFile = help.data();
  // APD_COPY_FROM_DIRECTORY makes the spooler take the files from the full paths given, not from
  // its own driver directory.
  if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                           APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY)) {
    return false;
  }
  PRINTER_INFO_2W info{};
  info.pPrinterName = printerName_.data();
  info.pPortName = const_cast<LPWSTR>(portName.c_str());
  info.pDriverName = driverName_.data();
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!added) return false;
  ClosePrinter(added);
  return true;
}

DriverPackage::~DriverPackage() {
  // The queue goes before the driver, since a driver still used by a printer cannot be deleted;
  // likewise the plug-in is unloaded before its files are removed.
  if (printer_) {
    DeletePrinter(printer_);
    ClosePrinter(printer_);
  }
  if (plugin_) FreeLibrary(plugin_);
  DeleteFileW(win32::PaperFilePath(driverName_).c_str());
  // The key of the driver's settings; its parent only when nothing else lives under it.
  const std::wstring key = L"Software\\" + driverName_;
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (key + L"\\PrinterDriverData").c_str());
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  DeletePrinterDriverW(nullptr, nullptr, driverName_.data());
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool WriteCapabilities(const DriverPackage& package, uint32_t mask, uint32_t bits) {
  driver::fixtures::TableStrings texts{driver::fixtures::Rz240Texts()};
  const auto data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
  if (!data) return false;
  driver::PrinterData record = driver::BuildDefaultPrinterData(
      *data, driver::fixtures::TableIni(driver::fixtures::Rz240Ini()), driver::UserLocale{});
  // Bits outside the mask keep their default: with defaults 1100, mask 0110 and bits 0011 in
  // binary, 1000 | 0010 gives 1010.
  record.capabilities = (record.capabilities & ~mask) | (bits & mask);
  driver::win32::PrinterRegistryData store(package.Printer());
  return driver::WritePrinterData(store, record);
}

std::string RemoveCustomPapers(const std::wstring& driverName) {
  std::string left;
  // A missing file is the wanted state and no error; the same holds for the registry value below.
  if (!DeleteFileW(win32::PaperFilePath(driverName).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    left += "the custom paper file stays (error " + std::to_string(GetLastError()) + "); ";
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::DriverDataKey(driverName).c_str(), 0, KEY_SET_VALUE, &key) ==
      ERROR_SUCCESS) {
    const LONG status = RegDeleteValueW(key, L"CustomPaper");
    RegCloseKey(key);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      left += "the registry value stays (error " + std::to_string(status) + ")";
    }
  }
  return left;
}

}  // namespace rz::ui::testing
