/*
 * Moves driver data items and numbers into the controls of a document page, reads numbers back,
 * and supplies the defaults and notification answers such a page needs. A page fills its combo
 * boxes with FillFeature and its number edits with SetUpNumber, and reads those edits with
 * ReadNumber. Its own read function goes to DocumentNotify, which runs it when the page is left or
 * applied. Nothing is kept here between calls: the state lives in the UiContext and the controls.
 */
#include "document_pages.h"

#include "default_devmode.h"
#include "paper_choices.h"
#include "driver_file_names.h"
#include "profile_ini_section.h"
#include "property_pages.h"
#include "resource_strings.h"

#include <commctrl.h>

namespace rz::ui::win32 {
namespace {

// Counts decimal digits but stops at 5, so 100 gives 3 and 123456 gives 5; 0 and negative values
// give 1.
int Digits(int value) {
  int digits = 1;
  for (int v = value; v >= 10 && digits < 5; v /= 10) ++digits;
  return digits;
}

}  // namespace

int FillFeature(HWND page, int control, const UiContext& c, uint16_t feature, int selected,
                bool byIndex) {
  SendDlgItemMessageW(page, control, CB_RESETCONTENT, 0, 0);
  const auto& items = c.driverData->Items(feature);
  int index = 0;
  for (const auto& item : items) {
    const std::u16string& name = item.Name();
    AddComboItem(page, control, std::wstring(name.begin(), name.end()),
                 byIndex ? index : item.Value());
    ++index;
  }
  // When no item carries the selected value, defaultIndex is used as a row number, which relies on
  // the rows following the order of the items.
  if (!SelectComboValue(page, control, selected)) {
    const auto* feat = c.driverData->Feature(feature);
    if (feat) SendDlgItemMessageW(page, control, CB_SETCURSEL, feat->defaultIndex, 0);
  }
  return static_cast<int>(items.size());
}

void SetUpNumber(HWND page, int edit, int spinId, int low, int high, int step, int value) {
  SendDlgItemMessageW(page, edit, EM_LIMITTEXT, static_cast<WPARAM>(Digits(high)), 0);
  if (HWND spin = GetDlgItem(page, spinId)) {
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(page, edit)), 0);
    SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
    UDACCEL accel{0, static_cast<UINT>(step)};
    SendMessageW(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
  SetDlgItemInt(page, edit, static_cast<UINT>(value), FALSE);
}

int ReadNumber(HWND page, int edit, int low, int high, int fallback) {
  const std::wstring text = ControlText(page, edit);
  return ClampNumber(std::u16string(text.begin(), text.end()), low, high, fallback);
}

driver::DriverDevMode DefaultDevMode(const UiContext& c) {
  const std::wstring plugin = PluginPath();
  const driver::win32::ProfileIniSection ini(driver::win32::DriverIniPath(plugin));
  const auto names = driver::win32::ResourceStrings::Open(
      driver::win32::ResourceLibraryPath(plugin, plugin));
  driver::DriverDevMode dev{};
  const std::u16string printerName(c.printerName.begin(), c.printerName.end());
  driver::BuildDefaultDevMode(dev, printerName, *c.driverData, ini, names.get(), c.customPapers);
  return dev;
}

INT_PTR DocumentNotify(HWND page, UiContext& c, const NMHDR& header,
                       bool (*read)(HWND, UiContext&)) {
  switch (header.code) {
    // The answer is inverted: a successful read must give FALSE, because TRUE to PSN_KILLACTIVE
    // keeps the page active.
    case PSN_KILLACTIVE:
      return PageResult(page, read(page, c) ? FALSE : TRUE);
    case PSN_APPLY:
      if (c.initialising) return PageResult(page, PSNRET_NOERROR);
      if (!read(page, c)) return PageResult(page, PSNRET_INVALID_NOCHANGEPAGE);
      ApplyPageSettings(c, page);
      NotifyChanged(page);
      return PageResult(page, PSNRET_NOERROR);
    default:
      return FALSE;
  }
}

}  // namespace rz::ui::win32
