#include "printer_sheets.h"

#include <windows.h>
#include <prsht.h>
#include <compstui.h>
#include <winspool.h>

#include <vector>

#include "driver_interface.h"

namespace rz::standins {
namespace {

using SheetsFunction = LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM);
using ui::win32::DevicePropertyHeader;
using ui::win32::DocumentPropertyHeader;

constexpr DWORD kUserDefault = 0x40;  // DM_USER_DEFAULT: the user's printing preferences

// An open printer with its driver's user-interface library.
class DriverPrinter {
 public:
  explicit DriverPrinter(const std::wstring& name) : name_(name) {
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name_.data(), &printer_, &access)) {
      printer_ = nullptr;
      return;
    }
    DWORD needed = 0;
    GetPrinterDriverW(printer_, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed);
    if (needed == 0 || !GetPrinterDriverW(printer_, nullptr, 3, driver.data(), needed, &needed)) return;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
    if (info->pConfigFile) plugin_ = LoadLibraryW(info->pConfigFile);
  }
  ~DriverPrinter() {
    if (plugin_) FreeLibrary(plugin_);
    if (printer_) ClosePrinter(printer_);
  }
  DriverPrinter(const DriverPrinter&) = delete;
  DriverPrinter& operator=(const DriverPrinter&) = delete;

  HANDLE Handle() const { return printer_; }
  LPWSTR Name() { return name_.data(); }
  SheetsFunction Sheets(const char* name) const {
    return plugin_ ? reinterpret_cast<SheetsFunction>(reinterpret_cast<void*>(GetProcAddress(plugin_, name)))
                   : nullptr;
  }
  // The driver's own default DEVMODE (DrvConvertDevMode, CDM_DRIVER_DEFAULT, which asks for an
  // input DEVMODE as the other modes do), empty when it gives none.
  std::vector<BYTE> DriverDefault(DEVMODEW* input) {
    using ConvertFunction = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
    const auto convert = plugin_ ? reinterpret_cast<ConvertFunction>(reinterpret_cast<void*>(
                                       GetProcAddress(plugin_, "DrvConvertDevMode")))
                                 : nullptr;
    LONG size = 0;
    if (!convert) return {};
    convert(name_.data(), input, nullptr, &size, ui::win32::kCdmDriverDefault);
    std::vector<BYTE> devmode(static_cast<size_t>(size > 0 ? size : 0));
    if (devmode.empty() || !convert(name_.data(), input, reinterpret_cast<DEVMODEW*>(devmode.data()), &size,
                                    ui::win32::kCdmDriverDefault)) {
      devmode.clear();
    }
    return devmode;
  }
  // PRINTER_INFO_2 of the printer, empty when it cannot be read.
  std::vector<BYTE> Info2() const {
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (needed == 0 || !GetPrinterW(printer_, 2, info.data(), needed, &needed)) info.clear();
    return info;
  }

 private:
  std::wstring name_;
  HANDLE printer_ = nullptr;
  HMODULE plugin_ = nullptr;
};

// What the root callback of the common property sheet adds: the driver's sheet function with
// its header, and the result the driver set.
struct SheetRequest {
  SheetsFunction driverSheets;
  LPARAM header;
  const wchar_t* title;
  PROPSHEETUI_INFO driverInfo{};     // what the driver is given, with the function below
  PFNCOMPROPSHEET compstui = nullptr;  // compstui's common property-sheet function
  LONG_PTR result = CPSUI_CANCEL;
};

// The sheet of this process (printui shows one at a time).
SheetRequest* g_request = nullptr;

// The driver's common property-sheet function: compstui's own, except CPSFUNC_SET_RESULT, which
// Wine's compstui does not pass on; here it reaches the driver as PROPSHEETUI_REASON_SET_RESULT,
// as the common property sheet passes it on.
LONG_PTR CALLBACK DriverComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  SheetRequest& r = *g_request;
  if (function != CPSFUNC_SET_RESULT) return r.compstui(handle, function, lParam1, lParam2);
  SETRESULT_INFO result{sizeof result, 0, reinterpret_cast<HANDLE>(lParam1), static_cast<LRESULT>(lParam2)};
  const ULONG reason = r.driverInfo.Reason;
  r.driverInfo.Reason = PROPSHEETUI_REASON_SET_RESULT;
  r.driverSheets(&r.driverInfo, reinterpret_cast<LPARAM>(&result));
  r.driverInfo.Reason = reason;
  r.result = lParam2;
  return 1;
}

// The driver's sheet as compstui sees it: every reason passed on to the driver with the driver's
// header and the function above.
LONG WINAPI DriverSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  SheetRequest& r = *g_request;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    r.driverInfo = *info;
    r.driverInfo.lParamInit = r.header;
    r.driverInfo.pfnComPropSheet = DriverComPropSheet;
    r.compstui = info->pfnComPropSheet;
  }
  PROPSHEETUI_INFO& driver = r.driverInfo;
  driver.Reason = info->Reason;
  const LONG answer = r.driverSheets(&driver, lParam);
  info->UserData = driver.UserData;
  info->Result = driver.Result;
  return answer;
}

LONG WINAPI RootSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (!info) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                   reinterpret_cast<LPARAM>(DriverSheet), 0) > 0
                 ? 1
                 : -1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->Flags = PSUIHDRF_NOAPPLYNOW;
      // A wide text: the header is the W form, whatever TCHAR the SDK header assumes.
      header->pTitle = reinterpret_cast<LPTSTR>(const_cast<wchar_t*>(g_request->title));
      header->hInst = nullptr;
      header->IconID = IDI_CPSUI_PRINTER;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      return 1;
    default:
      return -1;
  }
}

// CommonPropertySheetUIW of compstui.dll, bound at run time (the 32-bit SDK at hand has no import
// library for it); its callback is CALLBACK, which the SDK's declaration leaves out.
LONG ShowSheet(SheetRequest& request, DWORD& result) {
  g_request = &request;
  using CommonSheetFunction = LONG(WINAPI*)(HWND, SheetsFunction, LPARAM, DWORD*);
  HMODULE compstui = LoadLibraryW(L"compstui.dll");
  const auto common = compstui ? reinterpret_cast<CommonSheetFunction>(reinterpret_cast<void*>(
                                     GetProcAddress(compstui, "CommonPropertySheetUIW")))
                               : nullptr;
  DWORD ignored = 0;  // Wine's compstui does not report the result the driver set
  const LONG shown = common ? common(nullptr, RootSheet, 0, &ignored) : -1;
  result = static_cast<DWORD>(request.result);
  g_request = nullptr;
  if (compstui) FreeLibrary(compstui);
  return shown;
}

std::wstring Outcome(const wchar_t* sheet, LONG shown, DWORD result) {
  if (shown < 0) return std::wstring(sheet) + L": not shown";
  return std::wstring(sheet) + (result == CPSUI_OK ? L": ok" : L": cancel");
}

// Stores the DEVMODE as the user's default of the printer (level 9), else as the printer's.
bool StoreDefaultDevMode(DriverPrinter& printer, DEVMODEW* devmode) {
  PRINTER_INFO_9W user{devmode};
  if (SetPrinterW(printer.Handle(), 9, reinterpret_cast<BYTE*>(&user), 0)) return true;
  auto info = printer.Info2();
  if (info.empty()) return false;
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = devmode;
  return SetPrinterW(printer.Handle(), 2, info.data(), 0) != FALSE;
}

}  // namespace

std::wstring ShowPrinterPreferences(const std::wstring& printerName) {
  DriverPrinter printer(printerName);
  const SheetsFunction sheets = printer.Sheets("DrvDocumentPropertySheets");
  if (!printer.Handle() || !sheets) return L"preferences: no driver sheets";
  auto info = printer.Info2();
  DEVMODEW* current = info.empty() ? nullptr : reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  // Wine's spooler makes a printer's first default DEVMODE itself, without the driver's part;
  // the Windows spooler asks the driver for it, as here.
  std::vector<BYTE> driverDefault;
  if (current && current->dmDriverExtra == 0) {
    driverDefault = printer.DriverDefault(current);
    if (!driverDefault.empty()) current = reinterpret_cast<DEVMODEW*>(driverDefault.data());
  }

  DocumentPropertyHeader header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer.Handle();
  header.pszPrinterName = printer.Name();
  header.pdmIn = current;
  const LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&header));  // the size it writes
  if (size <= 0) return L"preferences: no DEVMODE size";
  std::vector<BYTE> edited(static_cast<size_t>(size));
  header.pdmOut = reinterpret_cast<DEVMODEW*>(edited.data());
  header.cbOut = static_cast<DWORD>(size);
  header.fMode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER | kUserDefault;

  SheetRequest request{sheets, reinterpret_cast<LPARAM>(&header), L"Printing Preferences"};
  DWORD result = CPSUI_CANCEL;
  const LONG shown = ShowSheet(request, result);
  if (shown >= 0 && result == CPSUI_OK && !StoreDefaultDevMode(printer, header.pdmOut)) {
    return L"preferences: not stored";
  }
  return Outcome(L"preferences", shown, result);
}

std::wstring ShowPrinterProperties(const std::wstring& printerName) {
  DriverPrinter printer(printerName);
  const SheetsFunction sheets = printer.Sheets("DrvDevicePropertySheets");
  if (!printer.Handle() || !sheets) return L"properties: no driver sheets";
  DevicePropertyHeader header{sizeof header, 0, printer.Handle(), printer.Name()};
  SheetRequest request{sheets, reinterpret_cast<LPARAM>(&header), L"Properties"};
  DWORD result = CPSUI_CANCEL;
  const LONG shown = ShowSheet(request, result);
  return Outcome(L"properties", shown, result);
}

}  // namespace rz::standins
