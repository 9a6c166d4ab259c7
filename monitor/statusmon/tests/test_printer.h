#pragma once
#include <windows.h>
#include <winspool.h>

#include <string>

#include "standin_printer_driver.h"

namespace rz::zenqstm::testing {

// A printer with the status monitor's driver, made for the test and deleted afterwards.
class TestPrinter {
 public:
  TestPrinter(const std::wstring& name, const std::wstring& port, DWORD attributes) : name_(name) {
    rz::standins::InstallStandinPrinterDriver(L"RZ240 Raster");
    PRINTER_INFO_2W info{};
    info.pPrinterName = name_.data();
    std::wstring portName = port;
    info.pPortName = portName.data();
    info.pDriverName = const_cast<LPWSTR>(L"RZ240 Raster");
    info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    info.pDatatype = const_cast<LPWSTR>(L"RAW");
    info.Attributes = attributes;
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer) ClosePrinter(printer);
    ok_ = printer != nullptr;
  }
  ~TestPrinter() {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(name_.data(), &printer, &all)) {
      DeletePrinter(printer);
      ClosePrinter(printer);
    }
  }
  bool Ok() const { return ok_; }
  const std::wstring& Name() const { return name_; }

 private:
  std::wstring name_;
  bool ok_ = false;
};

}  // namespace rz::zenqstm::testing
