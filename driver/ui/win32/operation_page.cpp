// The Operation page: cash drawer pulses, the buzzer and the logos.
#include "buzzer_test.h"
#include "document_pages.h"
#include "paper_setting_sender.h"
#include "property_pages.h"

#include <commctrl.h>

namespace rz::ui::win32 {
namespace {

namespace id {
constexpr int kDrawer1 = 1040, kDrawer2 = 1041, kPulse1 = 1042, kPulse2 = 1043, kSpin1 = 1071,
              kSpin2 = 1072, kBuzzer = 1051, kBuzzerPulse = 1052, kBuzzerSpin = 1073,
              kPattern = 1601, kRepeat = 1603, kTest = 1604, kLogoTop = 1060, kLogoPage = 1061,
              kLogoBottom = 1062, kLogoPosition = 1108, kDefaults = 11;
// Fill shows one of these two sets and hides the other, depending on HasPatterns. Both leave out
// kBuzzer (1051), so that list stays visible either way.
constexpr int kPatternControls[] = {1600, 1601, 1602, 1603, 1604};
constexpr int kPulseControls[] = {1053, 1052, 1054, 1073};
}  // namespace id

constexpr int kPageId = 101;
constexpr uint32_t kBuzzerInstalled = 0x8, kBuzzerPatterns = 0x1000000;
// Item data of the pattern list, not positions in it. 256 makes OnPattern ask for confirmation,
// 512 makes UpdateEnabling switch the drawer lists off.
constexpr int kUserPattern = 256, kDrawerPattern = 512;
constexpr int kUserPatternDialog = 107;

bool HasPatterns(const UiContext& c) { return (c.printerData.capabilities & kBuzzerPatterns) != 0; }

// Derives the enabled state from the current selections, so it has to run after the lists are
// filled and after a selection changes. Its own SelectComboValue calls raise no CBN_SELCHANGE, so
// it does not trigger itself.
void UpdateEnabling(HWND page, const UiContext& c) {
  // Without pattern support the list is hidden and its selection is ignored; 0 then keeps the
  // repeat list disabled.
  const int pattern = HasPatterns(c) ? ComboValue(page, id::kPattern) : 0;
  const bool drawerPort = pattern == kDrawerPattern;
  // Must come before the pulse checks below, which read the drawer lists back. With pattern 512
  // both drawers go to 0, so their pulse fields and spin buttons are disabled in the same pass.
  if (drawerPort) {
    SelectComboValue(page, id::kDrawer1, 0);
    SelectComboValue(page, id::kDrawer2, 0);
  }
  Enable(page, id::kDrawer1, !drawerPort);
  Enable(page, id::kDrawer2, !drawerPort);
  const bool pulse1 = ComboValue(page, id::kDrawer1) != 0, pulse2 = ComboValue(page, id::kDrawer2) != 0;
  Enable(page, id::kPulse1, pulse1);
  Enable(page, id::kSpin1, pulse1);
  Enable(page, id::kPulse2, pulse2);
  Enable(page, id::kSpin2, pulse2);
  const bool buzzer = (c.printerData.capabilities & kBuzzerInstalled) != 0;
  Enable(page, id::kBuzzer, buzzer);
  const bool sounding = buzzer && ComboValue(page, id::kBuzzer) != 0;
  Enable(page, id::kRepeat, sounding && pattern != 0 && pattern != kDrawerPattern);
  const bool receipt = c.paperKindOnPage == 0;
  for (int logo : {id::kLogoTop, id::kLogoPage, id::kLogoBottom}) {
    // For other paper kinds the logo lists are put back to the feature's default as well as
    // disabled, and Read later stores that default.
    if (!receipt) SelectComboValue(page, logo, c.driverData->DefaultValue(driver::feature::kLogo));
    Enable(page, logo, receipt);
  }
}

// Shows the settings in dev, which need not be c.devmode: Defaults passes a changed copy that is
// not stored yet.
void Fill(HWND page, UiContext& c, const driver::DriverDevMode& dev) {
  const auto& p = dev.priv;
  FillFeature(page, id::kDrawer1, c, driver::feature::kDrawer, p.Drawer1_Timing);
  FillFeature(page, id::kDrawer2, c, driver::feature::kDrawer, p.Drawer2_Timing);
  SetUpNumber(page, id::kPulse1, id::kSpin1, 20, 500, 20, p.Drawer1_PulseWidth);
  SetUpNumber(page, id::kPulse2, id::kSpin2, 20, 500, 20, p.Drawer2_PulseWidth);
  FillFeature(page, id::kBuzzer, c, driver::feature::kBuzzer, p.Buzzer_Timing);
  SetUpNumber(page, id::kBuzzerPulse, id::kBuzzerSpin, 10, 500, 10, p.Buzzer_PulseWidth);
  FillFeature(page, id::kPattern, c, driver::feature::kBuzzerPatterns, p.BuzzerPattern);
  // Emptied first because Fill runs again for Defaults and would otherwise add 1 to 5 a second
  // time. A stored repeat outside that range, such as 0, is shown as 1.
  SendDlgItemMessageW(page, id::kRepeat, CB_RESETCONTENT, 0, 0);
  for (int n = 1; n <= 5; ++n) AddComboItem(page, id::kRepeat, std::to_wstring(n), n);
  if (!SelectComboValue(page, id::kRepeat, p.BuzzerRepeat)) SelectComboValue(page, id::kRepeat, 1);
  const bool patterns = HasPatterns(c);
  for (int control : id::kPatternControls) Show(page, control, patterns);
  for (int control : id::kPulseControls) Show(page, control, !patterns);
  FillFeature(page, id::kLogoTop, c, driver::feature::kLogo, p.Logo_Top);
  FillFeature(page, id::kLogoPage, c, driver::feature::kLogo, p.Logo_Page);
  FillFeature(page, id::kLogoBottom, c, driver::feature::kLogo, p.Logo_Bottom);
  CheckDlgButton(page, id::kLogoPosition,
                 (p.OptionFlags & driver::options::kLogoPosition) ? BST_CHECKED : BST_UNCHECKED);
  // Last, because it reads the selections made above.
  UpdateEnabling(page, c);
}

void Open(HWND page, UiContext& c) { Fill(page, c, c.devmode); }

// Copies the controls into c.devmode. A list with nothing selected leaves its field as it was. The
// number limits repeat those given to SetUpNumber in Fill and have to be changed together with
// them.
bool Read(HWND page, UiContext& c) {
  auto& p = c.devmode.priv;
  p.Drawer1_Timing = static_cast<int16_t>(ComboValue(page, id::kDrawer1, p.Drawer1_Timing));
  p.Drawer2_Timing = static_cast<int16_t>(ComboValue(page, id::kDrawer2, p.Drawer2_Timing));
  p.Drawer1_PulseWidth = static_cast<int16_t>(ReadNumber(page, id::kPulse1, 20, 500, 20));
  p.Drawer2_PulseWidth = static_cast<int16_t>(ReadNumber(page, id::kPulse2, 20, 500, 20));
  p.Buzzer_Timing = static_cast<int16_t>(ComboValue(page, id::kBuzzer, p.Buzzer_Timing));
  // Only the visible set of buzzer controls is stored; the fields behind the hidden set keep their
  // old values.
  if (!HasPatterns(c)) {
    p.Buzzer_PulseWidth = static_cast<int16_t>(ReadNumber(page, id::kBuzzerPulse, 10, 500, 10));
  } else {
    p.BuzzerPattern = static_cast<int16_t>(ComboValue(page, id::kPattern, p.BuzzerPattern));
    p.BuzzerRepeat = static_cast<int16_t>(ComboValue(page, id::kRepeat, p.BuzzerRepeat));
  }
  p.Logo_Top = static_cast<int16_t>(ComboValue(page, id::kLogoTop, p.Logo_Top));
  p.Logo_Page = static_cast<int16_t>(ComboValue(page, id::kLogoPage, p.Logo_Page));
  p.Logo_Bottom = static_cast<int16_t>(ComboValue(page, id::kLogoBottom, p.Logo_Bottom));
  const bool logoPosition = IsDlgButtonChecked(page, id::kLogoPosition) == BST_CHECKED;
  // Changes the logo position bit alone; OptionFlags also carries settings of other dialogs.
  p.OptionFlags = logoPosition ? p.OptionFlags | driver::options::kLogoPosition
                               : p.OptionFlags & ~driver::options::kLogoPosition;
  return true;
}

INT_PTR CALLBACK CentredInformation(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    RECT owner{}, self{};
    GetWindowRect(GetParent(dialog), &owner);
    GetWindowRect(dialog, &self);
    // Half the difference in size is added to the owner's corner: an owner from 100 to 500 and a
    // dialog 200 wide give 100 + (400 - 200) / 2 = 200. The zero width and height are ignored
    // because of SWP_NOSIZE.
    SetWindowPos(dialog, nullptr,
                 owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2,
                 owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // The button id becomes the result of DialogBoxParamW, which OnPattern compares with IDOK.
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The user pattern needs an OK in the dialog. Any other result, including a dialog that could not
// be created, selects the pattern held in c.devmode, which this page changes only in Read.
void OnPattern(HWND page, UiContext& c) {
  if (ComboValue(page, id::kPattern) == kUserPattern &&
      DialogBoxParamW(c.resources, MAKEINTRESOURCEW(kUserPatternDialog), page,
                      CentredInformation, 0) != IDOK) {
    SelectComboValue(page, id::kPattern, c.devmode.priv.BuzzerPattern);
  }
}

// Sends what the lists show now, without storing it first. Pattern 0 goes out with repeat 0;
// otherwise a repeat list with no selection counts as 1.
void Test(HWND page, const UiContext& c) {
  const int pattern = ComboValue(page, id::kPattern);
  const int repeat = pattern == 0 ? 0 : ComboValue(page, id::kRepeat, 1);
  SendBuzzerTest(c.printerName, BuzzerTestBytes(*c.driverData, pattern, repeat));
}

// Works on a copy, so the defaults appear in the controls while c.devmode stays unchanged until
// Read runs.
void Defaults(HWND page, UiContext& c) {
  driver::DriverDevMode dev = c.devmode;
  const driver::DriverDevMode defaults = DefaultDevMode(c);
  auto& p = dev.priv;
  const auto& d = defaults.priv;
  using Priv = driver::PrivateDevMode;
  CopyMembers(p, d, &Priv::Drawer1_Timing, &Priv::Drawer2_Timing, &Priv::Drawer1_PulseWidth,
              &Priv::Drawer2_PulseWidth, &Priv::Buzzer_Timing, &Priv::BuzzerPattern,
              &Priv::BuzzerRepeat, &Priv::Logo_Top, &Priv::Logo_Page, &Priv::Logo_Bottom);
  // A fixed value; this width is not taken from DefaultDevMode like the fields above.
  p.Buzzer_PulseWidth = 50;
  p.OptionFlags = (p.OptionFlags & ~driver::options::kLogoPosition) |
                  (d.OptionFlags & driver::options::kLogoPosition);
  // Filling edit fields raises EN_CHANGE. RunPage drops commands while this flag is set, so
  // OnCommand is not re-entered and sends one change notice after Defaults returns.
  c.initialising = 1;
  Fill(page, c, dev);
  c.initialising = 0;
}

// Branches that alter a setting run on to NotifyChanged. The test button and notification codes of
// no interest return early, so they do not mark the page as changed.
void OnCommand(HWND page, UiContext& c, int control, int code) {
  if (code == BN_CLICKED && control == id::kDefaults) {
    Defaults(page, c);
  } else if (code == BN_CLICKED && control == id::kTest) {
    Test(page, c);
    return;
  } else if (code == CBN_SELCHANGE) {
    // Before UpdateEnabling, since a refused user pattern changes the selection again.
    if (control == id::kPattern) OnPattern(page, c);
    UpdateEnabling(page, c);
  } else if (code != BN_CLICKED && code != EN_CHANGE) {
    return;
  }
  NotifyChanged(page);
}

INT_PTR OnNotify(HWND page, UiContext& c, const NMHDR& header) {
  // The paper kind lives in the shared context, so the logo lists are checked again whenever the
  // page comes to the front.
  if (header.code == static_cast<UINT>(PSN_SETACTIVE)) {
    UpdateEnabling(page, c);
    return FALSE;
  }
  return DocumentNotify(page, c, header, Read);
}

}  // namespace

INT_PTR CALLBACK OperationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kOperation, kPageId, Open, OnCommand, OnNotify};
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
