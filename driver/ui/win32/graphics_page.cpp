// The Graphics page: resolution, darkness, colour, dithering and the printer's own settings.
#include "document_pages.h"
#include "property_pages.h"

#include <commctrl.h>

namespace rz::ui::win32 {
namespace {

namespace id {
constexpr int kResolution = 33, kHalftone = 35, kHalftoneLabel = 36, kDarkness = 42,
              kColourEnable = 1070, kColour = 1036, kDither = 1037, kSettingS = 1111,
              kSettingD = 1113, kSettingK = 1138, kDefaults = 11;
}  // namespace id

constexpr int kPageId = 2;
constexpr uint32_t kTwoColour = 0x1;
constexpr UINT kFirstFast = 12019, kLastQuality = 12020;
constexpr uint16_t kHalftoneFeature = 15;

const std::vector<driver::DriverItem>& Items(const UiContext& c, uint16_t feature) {
  return c.driverData->Items(feature);
}

// Feature 32 names its fastest and its best setting.
void MarkSpeedEnds(HWND page, const UiContext& c) {
  const auto& items = Items(c, driver::feature::kSettingS);
  // With fewer than two items, or with two of which the first has value 0, there are no two ends
  // to tell apart.
  if (items.size() < 2 || (items.size() == 2 && items[0].Value() == 0)) return;
  // A combo box entry cannot be renamed in place, so it is deleted and inserted again at the same
  // row. That loses its item data and, if it was chosen, the selection, so both are put back. Rows
  // must match item indexes, as FillFeature adds them.
  const auto rename = [&](size_t index, UINT text) {
    const std::u16string& name = items[index].Name();
    const std::wstring shown = std::wstring(name.begin(), name.end()) + L" " + ResourceText(c, text);
    const int selected = ComboValue(page, id::kSettingS);
    SendDlgItemMessageW(page, id::kSettingS, CB_DELETESTRING, index, 0);
    SendDlgItemMessageW(page, id::kSettingS, CB_INSERTSTRING, index,
                        reinterpret_cast<LPARAM>(shown.c_str()));
    SendDlgItemMessageW(page, id::kSettingS, CB_SETITEMDATA, index, items[index].Value());
    SelectComboValue(page, id::kSettingS, selected);
  };
  // Value 0 is passed over when looking for the fast end: values 0, 2, 3, 4 mark row 1 as fast and
  // row 3 as best quality.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Value() != 0) {
      rename(i, kFirstFast);
      break;
    }
  }
  rename(items.size() - 1, kLastQuality);
}

// Turns a stored value into a slider position; a value that is not among the items gives the first
// position.
int ItemIndex(const UiContext& c, uint16_t feature, int value) {
  const auto& items = Items(c, feature);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Value() == value) return static_cast<int>(i);
  }
  return 0;
}

// With colour off the combo box goes back to the default, so Read stores that value. The reset
// comes before the test for the first colour, because kSettingK is enabled only with a colour
// other than the first.
void UpdateEnabling(HWND page, const UiContext& c) {
  const bool capable = (c.printerData.capabilities & kTwoColour) != 0;
  Enable(page, id::kColourEnable, capable);
  const bool colour = capable && IsDlgButtonChecked(page, id::kColourEnable) == BST_CHECKED;
  if (!colour) {
    SelectComboValue(page, id::kColour, c.driverData->DefaultValue(driver::feature::kColour));
  }
  Enable(page, id::kColour, colour);
  const auto& colours = Items(c, driver::feature::kColour);
  const bool firstColour = colours.empty() || ComboValue(page, id::kColour) == colours[0].Value();
  Enable(page, id::kSettingK, !firstColour);
}

// Takes the DEVMODE as a parameter, so the same code shows the current settings at opening and the
// defaults on request. Only controls change; c.devmode is written later by Read.
void Fill(HWND page, UiContext& c, const driver::DriverDevMode& dev) {
  const auto& resolutions = Items(c, driver::feature::kResolution);
  // Without a matching quality row 0 is chosen; with several the last one wins. The index serves
  // as item data because Read needs two numbers from the chosen item.
  int resolution = 0;
  for (size_t i = 0; i < resolutions.size(); ++i) {
    if (resolutions[i].I16(22) == dev.pub.dmPrintQuality) resolution = static_cast<int>(i);
  }
  FillFeature(page, id::kResolution, c, driver::feature::kResolution, resolution, true);
  const int halftones = FillFeature(page, id::kHalftone, c, kHalftoneFeature, 0);
  Show(page, id::kHalftone, halftones > 1);
  Show(page, id::kHalftoneLabel, halftones > 1);
  const auto& darkness = Items(c, driver::feature::kTrackBar);
  // Five items give positions 0 to 4. An empty list is caught first, since size() - 1 would wrap
  // around.
  SendDlgItemMessageW(page, id::kDarkness, TBM_SETRANGE, TRUE,
                      MAKELPARAM(0, darkness.empty() ? 0 : darkness.size() - 1));
  SendDlgItemMessageW(page, id::kDarkness, TBM_SETPOS, TRUE,
                      ItemIndex(c, driver::feature::kTrackBar, dev.priv.Feature21Choice));
  FillFeature(page, id::kColour, c, driver::feature::kColour, dev.pub.dmColor);
  const bool capable = (c.printerData.capabilities & kTwoColour) != 0;
  // The box has no setting of its own: it is checked when dmColor differs from the default colour.
  CheckDlgButton(page, id::kColourEnable,
                 capable && dev.pub.dmColor != c.driverData->DefaultValue(driver::feature::kColour)
                     ? BST_CHECKED : BST_UNCHECKED);
  FillFeature(page, id::kDither, c, driver::feature::kDither, static_cast<int>(dev.pub.dmDitherType));
  FillFeature(page, id::kSettingS, c, driver::feature::kSettingS, dev.priv.PrinterSetting_S);
  MarkSpeedEnds(page, c);
  FillFeature(page, id::kSettingD, c, driver::feature::kSettingD, dev.priv.PrinterSetting_D);
  FillFeature(page, id::kSettingK, c, driver::feature::kSettingK, dev.priv.PrinterSetting_K);
  // Comes last because it reads the box and the colour selection set above.
  UpdateEnabling(page, c);
}

void Open(HWND page, UiContext& c) { Fill(page, c, c.devmode); }

// Copies the controls into c.devmode. It has no refusal, so this page never holds the sheet back;
// a control without a selection leaves its old value in place.
bool Read(HWND page, UiContext& c) {
  auto& pub = c.devmode.pub;
  auto& priv = c.devmode.priv;
  const auto& resolutions = Items(c, driver::feature::kResolution);
  const int resolution = ComboValue(page, id::kResolution, -1);
  if (resolution >= 0 && static_cast<size_t>(resolution) < resolutions.size()) {
    pub.dmPrintQuality = resolutions[static_cast<size_t>(resolution)].I16(22);
    pub.dmYResolution = resolutions[static_cast<size_t>(resolution)].I16(24);
  }
  const auto& darkness = Items(c, driver::feature::kTrackBar);
  const auto position = static_cast<size_t>(SendDlgItemMessageW(page, id::kDarkness, TBM_GETPOS, 0, 0));
  if (position < darkness.size()) priv.Feature21Choice = darkness[position].Value();
  pub.dmColor = static_cast<int16_t>(ComboValue(page, id::kColour, pub.dmColor));
  pub.dmFields |= driver::fields::kColor;
  // Bits per pixel have no control here; they follow from the chosen colour's item and stay as
  // they were if no item matches.
  for (const auto& item : Items(c, driver::feature::kColour)) {
    if (item.Value() != pub.dmColor) continue;
    pub.dmBitsPerPel = static_cast<uint32_t>(item.I16(22));
    pub.dmFields |= driver::fields::kBitsPerPel;
  }
  pub.dmDitherType = static_cast<uint32_t>(ComboValue(page, id::kDither, static_cast<int>(pub.dmDitherType)));
  pub.dmFields |= driver::fields::kDitherType;
  priv.PrinterSetting_S = static_cast<int16_t>(ComboValue(page, id::kSettingS, priv.PrinterSetting_S));
  priv.PrinterSetting_D = static_cast<int16_t>(ComboValue(page, id::kSettingD, priv.PrinterSetting_D));
  priv.PrinterSetting_K = static_cast<int16_t>(ComboValue(page, id::kSettingK, priv.PrinterSetting_K));
  return true;
}

void OnCommand(HWND page, UiContext& c, int control, int code) {
  if (control == id::kDefaults && code == BN_CLICKED) {
    // The WM_HSCROLL handler ignores slider messages while this flag is set; the change is
    // announced once, at the end.
    c.initialising = 1;
    Fill(page, c, DefaultDevMode(c));
    c.initialising = 0;
  } else if (control == id::kColourEnable && code == BN_CLICKED) {
    UpdateEnabling(page, c);
  } else if (control == id::kColour && code == CBN_SELCHANGE) {
    UpdateEnabling(page, c);
  } else if (code != CBN_SELCHANGE) {
    // The remaining combo boxes need only the change notice below; any other command changes
    // nothing that would have to be applied.
    return;
  }
  NotifyChanged(page);
}

}  // namespace

INT_PTR CALLBACK GraphicsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kGraphics, kPageId, Open, OnCommand,
                                          NotifyReading<Read>};
  // The darkness slider reports through WM_HSCROLL, not WM_COMMAND, so it is caught here and not
  // in OnCommand.
  if (message == WM_HSCROLL) {
    if (UiContext* c = PageContext(page); c && !c->initialising) NotifyChanged(page);
    return TRUE;
  }
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
