/*
 * Plays the host of the plug-in's property sheets inside the test process. The constructor calls
 * the sheets function with the init reason; the plug-in answers by handing its pages to Callback,
 * and the collected pages then go into one modeless sheet. Results set by a page come in through
 * Callback too and are passed back to the sheets function. The free functions below work the
 * controls of a page by messages, as a person would by mouse and keyboard.
 */
#include "sheet_host.h"

namespace rz::ui::testing {

SheetHost::SheetHost(const DriverPackage& package, Kind kind, SheetsFunction sheets, DWORD mode,
                     std::vector<uint8_t> devmode)
    : sheets_(sheets ? sheets
                     : package.Export<SheetsFunction>(kind == Kind::Device
                                                          ? "DrvDevicePropertySheets"
                                                          : "DrvDocumentPropertySheets")),
      name_(package.PrinterName()),
      in_(std::move(devmode)),
      out_(driver::kDevModeSize) {
  info_.cbSize = sizeof info_;
  // The plug-in gives this value back as the first argument of Callback, which is how the static
  // function finds its object.
  info_.hComPropSheet = this;
  info_.pfnComPropSheet = &SheetHost::Callback;
  if (kind == Kind::Device) {
    // The header and the name it points to are members, so they stay valid for the later calls
    // with other reasons.
    device_ = {sizeof device_, 0, package.Printer(), name_.data()};
    info_.lParamInit = reinterpret_cast<LPARAM>(&device_);
  } else {
    document_.cbSize = sizeof document_;
    document_.hPrinter = package.Printer();
    document_.pszPrinterName = name_.data();
    document_.pdmIn = in_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in_.data());
    document_.pdmOut = reinterpret_cast<DEVMODEW*>(out_.data());
    document_.cbOut = static_cast<DWORD>(out_.size());
    document_.fMode = mode;
    info_.lParamInit = reinterpret_cast<LPARAM>(&document_);
  }
  info_.Reason = PROPSHEETUI_REASON_INIT;
  // pages_ is filled during this call. Any answer but 1 leaves window_ null, and no sheet is
  // shown.
  if (!sheets_ || sheets_(&info_, 0) != 1) return;
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  // A modeless sheet makes PropertySheetW return the window at once, so the test can go on and
  // send it messages.
  sheet.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
  sheet.pszCaption = name_.c_str();
  sheet.nPages = static_cast<UINT>(pages_.size());
  sheet.phpage = pages_.data();
  window_ = reinterpret_cast<HWND>(PropertySheetW(&sheet));
}

SheetHost::~SheetHost() {
  // The window and its pages are gone before the plug-in gets the destroy reason, so no page
  // message follows it.
  if (window_) DestroyWindow(window_);
  info_.Reason = PROPSHEETUI_REASON_DESTROY;
  if (sheets_) sheets_(&info_, 0);
}

HWND SheetHost::Page() const {
  return reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETCURRENTPAGEHWND, 0, 0));
}
void SheetHost::Select(int index) { SendMessageW(window_, PSM_SETCURSEL, index, 0); }
bool SheetHost::Apply() { return SendMessageW(window_, PSM_APPLY, 0, 0) != 0; }
void SheetHost::Cancel() { SendMessageW(window_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }

LONG_PTR CALLBACK SheetHost::Callback(HANDLE handle, UINT function, LPARAM lParam, LPARAM wParam) {
  auto* self = static_cast<SheetHost*>(handle);
  if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
    self->pages_.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam));
    // The count after adding serves as the nonzero success value: 1 for the first page, 2 for the
    // second.
    return static_cast<LONG_PTR>(self->pages_.size());
  }
  if (function == CPSFUNC_SET_RESULT) {
    SETRESULT_INFO result{sizeof result, 0, reinterpret_cast<HANDLE>(lParam),
                          static_cast<LRESULT>(wParam)};
    // The reason is changed only for the nested call and then put back, because both calls share
    // the one info_ structure.
    const ULONG reason = self->info_.Reason;
    self->info_.Reason = PROPSHEETUI_REASON_SET_RESULT;
    self->sheets_(&self->info_, reinterpret_cast<LPARAM>(&result));
    self->info_.Reason = reason;
  }
  return 1;
}

void Click(HWND page, int control) { SendDlgItemMessageW(page, control, BM_CLICK, 0, 0); }
void Type(HWND page, int control, const wchar_t* text) { SetDlgItemTextW(page, control, text); }

void ChooseIndex(HWND page, int control, int index) {
  SendDlgItemMessageW(page, control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the page would miss the choice without
  // this message.
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(page, control)));
}

void Choose(HWND page, int control, LPARAM data) {
  const LRESULT count = SendDlgItemMessageW(page, control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(page, control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
      ChooseIndex(page, control, static_cast<int>(i));
      return;
    }
  }
  ADD_FAILURE() << "no item " << data << " in control " << control;
}

LPARAM Chosen(HWND page, int control) {
  const LRESULT at = SendDlgItemMessageW(page, control, CB_GETCURSEL, 0, 0);
  // Without a selection CB_GETCURSEL gives a negative value, and -1 is returned in place of item
  // data.
  return at < 0 ? -1 : SendDlgItemMessageW(page, control, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

void AskHelp(HWND window, int control, POINT at) {
  HWND item = control ? GetDlgItem(window, control) : window;
  HELPINFO info{sizeof info, HELPINFO_WINDOW, control, item, 0, at};
  SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring ResourceText(const DriverPackage& package, UINT id) {
  // Loaded as a data file, the library gives its strings without running any of its code.
  HMODULE resources = LoadLibraryExW(package.PackageFile(L"VELDURES.DLL").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
  wchar_t text[512] = {};
  if (resources) {
    LoadStringW(resources, id, text, 512);
    FreeLibrary(resources);
  }
  return text;
}

}  // namespace rz::ui::testing
