// The Printer setting page: four capability bits of the printer's record.
#include "page_common.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "property_pages.h"

namespace rz::ui::win32 {
namespace {

// Ties a check box to its capability bit; Fill and Apply both walk the same table, so a new box
// needs only an entry there.
struct Box {
  int control;
  uint32_t bit;
};
constexpr Box kBoxes[] = {{1070, 0x1}, {1071, 0x2}, {1072, 0x4}, {1073, 0x8}};
constexpr int kPageId = 99;
constexpr uint32_t kSettingsLocked = 0x100;
constexpr int kDefaultsButton = 11;
constexpr UINT kWriteFailed = 1550, kCaptionError = 38;

void Fill(HWND page, const UiContext& c) {
  // The boxes still show the current bits when locked, by the printer's record or by missing
  // permission.
  const bool locked = (c.printerData.capabilities & kSettingsLocked) || !c.mayChange;
  for (const auto& box : kBoxes) {
    CheckDlgButton(page, box.control,
                   (c.printerData.capabilities & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(page, box.control), !locked);
  }
  ShowWindow(GetDlgItem(page, kDefaultsButton), SW_HIDE);
}

bool Apply(HWND page, UiContext& c) {
  uint32_t caps = c.printerData.capabilities;
  for (const auto& box : kBoxes) {
    // Only the four bits of the table change. With capabilities 0x105 and just the second box
    // checked, the result is 0x102.
    caps = IsDlgButtonChecked(page, box.control) == BST_CHECKED ? caps | box.bit : caps & ~box.bit;
  }
  // Without a change nothing is written to the printer's data.
  if (caps == c.printerData.capabilities) return true;
  driver::PrinterData changed = c.printerData;
  changed.capabilities = caps;
  driver::win32::PrinterRegistryData store(c.printer);
  if (!driver::WritePrinterData(store, changed)) {
    ShowMessage(c, page, kWriteFailed, kCaptionError, MB_OK | MB_ICONERROR);
    return false;
  }
  // The context takes the new record only after the write has succeeded, so after a failure it
  // still matches what was stored before.
  c.printerData = changed;
  return true;
}

void Open(HWND page, UiContext& c) { Fill(page, c); }

void OnCommand(HWND page, UiContext&, int, int code) {
  if (code == BN_CLICKED) NotifyChanged(page);
}

INT_PTR OnNotify(HWND page, UiContext& c, const NMHDR& header) {
  if (header.code != static_cast<UINT>(PSN_APPLY) || c.initialising) return FALSE;
  // The refusal keeps the sheet open on this page, so the user can try again or cancel.
  if (!Apply(page, c)) return PageResult(page, PSNRET_INVALID_NOCHANGEPAGE);
  ApplyPageSettings(c, page);
  return PageResult(page, PSNRET_NOERROR);
}

}  // namespace

INT_PTR CALLBACK PrinterSettingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kPrinterSetting, kPageId, Open, OnCommand,
                                          OnNotify};
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
