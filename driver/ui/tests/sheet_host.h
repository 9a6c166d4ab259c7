#pragma once
// A property sheet as a host shows it: the plug-in's pages of one sheet in a modeless
// PropertySheetW, the common property-sheet callback answered here. OK of a page reaches the
// plug-in as PROPSHEETUI_REASON_SET_RESULT, as the common property sheet passes it on.
#include <windows.h>
#include <prsht.h>
#include <compstui.h>

#include <string>
#include <vector>

#include "driver_interface.h"
#include "driver_package.h"
#include "devmode_layout.h"

namespace rz::ui::testing {

using SheetsFunction = LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM);

class SheetHost {
 public:
  enum class Kind { Document, Device };
  // By default the plug-in's export; tests of the plug-in's code linked in give its function.
  // A document sheet edits `devmode` (the driver default when empty) with `mode`.
  SheetHost(const DriverPackage& package, Kind kind, SheetsFunction sheets = nullptr,
            DWORD mode = DM_IN_BUFFER | DM_OUT_BUFFER | 0x40,
            std::vector<uint8_t> devmode = {});
  ~SheetHost();
  SheetHost(const SheetHost&) = delete;
  SheetHost& operator=(const SheetHost&) = delete;

  HWND Window() const { return window_; }
  HWND Page() const;
  void Select(int index);
  bool Apply();
  void Cancel();
  size_t PageCount() const { return pages_.size(); }
  // The DEVMODE written back for the caller (document sheet).
  const driver::DriverDevMode& Result() const {
    return *reinterpret_cast<const driver::DriverDevMode*>(out_.data());
  }

 private:
  static LONG_PTR CALLBACK Callback(HANDLE handle, UINT function, LPARAM lParam, LPARAM wParam);
  SheetsFunction sheets_;
  std::wstring name_;
  std::vector<uint8_t> in_, out_;
  win32::DevicePropertyHeader device_{};
  win32::DocumentPropertyHeader document_{};
  PROPSHEETUI_INFO info_{};
  std::vector<HPROPSHEETPAGE> pages_;
  HWND window_ = nullptr;
};

void Click(HWND page, int control);
void Type(HWND page, int control, const wchar_t* text);
// Chooses the combo box item with this data and tells the page, as a person's choice does.
void Choose(HWND page, int control, LPARAM data);
// Chooses the item at `index` and tells the page.
void ChooseIndex(HWND page, int control, int index);
LPARAM Chosen(HWND page, int control);
// WM_HELP to `window` as F1 on its control `control` (0: on the window itself) at `at`.
void AskHelp(HWND window, int control, POINT at);
// A text of the package's resource library.
std::wstring ResourceText(const DriverPackage& package, UINT id);

}  // namespace rz::ui::testing
