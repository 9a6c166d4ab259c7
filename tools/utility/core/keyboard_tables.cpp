/*
 * Maps Alt keys to commands, commands to a control on the current page, and Tab presses to the
 * next control of the setup page. An accelerator takes two lookups: AcceleratorKeys gives the
 * command, and AcceleratorTargetFor finds what it does on that page. The Tab functions start from
 * the fixed order in TabRing and ask the caller's FocusableControl which controls count at that
 * moment. The tables are built once and returned by reference, and no other state is kept between
 * calls.
 */
#include "keyboard_tables.h"

#include <algorithm>

namespace rz::utility {
namespace {

// One row of the command table; a command has one row for each page where it acts differently, or
// a single kAny row.
struct PageTarget {
  int command;
  FramePage page;
  AcceleratorTarget target;
};

constexpr FramePage kAny = FramePage::PortDialog;  // stands for every page but 1

AcceleratorTarget Press(TargetOwner owner, int control) { return {TargetAction::Press, owner, control}; }
AcceleratorTarget Focus(TargetOwner owner, int control) { return {TargetAction::Focus, owner, control}; }

const std::vector<PageTarget>& Targets() {
  using O = TargetOwner;
  using P = FramePage;
  // Command 40013, for example, presses 251 on the test page, focuses 1740 on the logo page and
  // has no row for setup, so it does nothing there.
  static const std::vector<PageTarget> targets{
      {40000, kAny, Press(O::MainPage, 203)},
      {40001, P::Setup, Press(O::SetupPage, 221)},
      {40001, P::Logo, Press(O::LogoPage, 239)},
      {40002, P::Setup, Press(O::SetupPage, 222)},
      {40002, P::Logo, Press(O::LogoPage, 230)},
      {40003, P::Setup, Press(O::SetupPage, 220)},
      {40003, P::Logo, Press(O::LogoPage, 234)},
      {40004, kAny, Press(O::MainPage, 204)},
      {40005, kAny, Press(O::MainPage, 205)},
      {40006, P::Setup, Press(O::SetupPage, 224)},
      {40006, P::Logo, Press(O::LogoPage, 235)},
      {40007, kAny, {TargetAction::Press, O::MainPage, 206, true, false}},
      {40008, kAny, Press(O::MainPage, 208)},
      {40009, kAny, Press(O::MainPage, 209)},
      {40010, kAny, Press(O::MainPage, 210)},
      {40011, P::Setup, {TargetAction::Press, O::HardwareTab, 226, true, true, true}},
      {40011, P::Logo, Press(O::LogoPage, 241)},
      {40012, P::Test, Press(O::TestPage, 250)},
      {40012, P::Logo, Press(O::LogoPage, 232)},
      {40013, P::Test, Press(O::TestPage, 251)},
      {40013, P::Logo, Focus(O::LogoPage, 1740)},
      {40015, P::Test, Press(O::TestPage, 252)},
      {40015, P::Logo, Focus(O::LogoPage, 242)},
      {40017, P::Setup, Press(O::SetupPage, 225)},
      {40017, P::Test, Press(O::TestPage, 253)},
      {40017, P::Logo, Press(O::LogoPage, 236)},
      {40018, P::Setup, Press(O::SetupPage, 223)},
      {40018, P::Logo, Focus(O::LogoPage, 243)},
      {40019, P::Test, {TargetAction::CheckDrawer, O::TestPage, 1782}},
      {40020, P::Test, {TargetAction::CheckDrawer, O::TestPage, 1783}},
      {40021, P::Logo, Focus(O::LogoPage, 1732)},
      {40025, P::Logo, Press(O::LogoPage, 231)},
      {40027, P::Logo, Focus(O::LogoPage, 1737)},
      {40029, P::Logo, Press(O::LogoPage, 233)},
      {40031, P::Logo, Focus(O::LogoPage, 1741)},
      {40032, P::Logo, Press(O::LogoPage, 237)},
      {40033, P::Logo, Press(O::LogoPage, 238)},
      {40035, P::Logo, Press(O::LogoPage, 240)},
      {40035, P::Setup, {TargetAction::Press, O::HardwareTab, 227, true, false, true}},
  };
  return targets;
}

}  // namespace

const std::vector<AcceleratorKey>& AcceleratorKeys() {
  static const std::vector<AcceleratorKey> keys{
      {'S', 40000}, {'I', 40001}, {'G', 40002}, {'E', 40003}, {'P', 40004}, {'L', 40005}, {'R', 40006},
      {'T', 40007}, {'H', 40008}, {'V', 40009}, {'X', 40010}, {'M', 40011}, {'A', 40012}, {'B', 40013},
      {'C', 40015}, {'D', 40017}, {'O', 40018}, {'1', 40019}, {'2', 40020}, {'F', 40021}, {'J', 40025},
      {'K', 40027}, {'Y', 40029}, {'W', 40031}, {'Q', 40032}, {'U', 40033}, {'N', 40035}};
  return keys;
}

AcceleratorTarget AcceleratorTargetFor(int command, FramePage page) {
  for (const PageTarget& t : Targets()) {
    if (t.command != command) continue;
    // No row names PortDialog except through kAny, which excludes it here, so accelerators do
    // nothing while that page is current.
    if (t.page == kAny ? page != FramePage::PortDialog : t.page == page) return t.target;
  }
  return {};
}

const std::vector<int>& TabRing(int tab) {
  static const std::vector<int> rings[5]{
      {1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237},
      {1290, 1291, 1292, 1293, 1294, 1295, 1296},
      {1350, 1351, 1352, 1353},
      {1410, 1411, 1412, 226, 1413, 1414, 1415, 1416, 1417, 227},
      {1470, 1471, 1472, 1473}};
  // An out-of-range tab is clamped, not refused: -1 uses the first ring and 7 the last.
  return rings[std::clamp(tab, 0, 4)];
}

int FirstRingControl(int tab, const FocusableControl& focusable) {
  for (int control : TabRing(tab)) {
    if (focusable(control)) return control;
  }
  // The revert button is the last resort and is returned without asking whether it can take the
  // focus.
  return focusable(kSendButton) ? kSendButton : kRevertButton;
}

// Forward, the order is exit button, tab control, the page's controls, then send or revert; Shift
// walks it backwards. On tab 3 with everything focusable, Tab from 1412 goes to 226, and Shift+Tab
// from 1410 goes to the tab control.
std::optional<int> SetupRingStep(int tab, int focused, bool shift, const FocusableControl& focusable) {
  std::vector<int> ring;
  // Leaving out the controls that can't take the focus makes a step jump over them: with 1351
  // disabled, 1350 leads to 1352.
  for (int control : TabRing(tab)) {
    if (focusable(control)) ring.push_back(control);
  }
  const int afterPage = focusable(kSendButton) ? kSendButton : kRevertButton;
  if (!shift) {
    if (focused == kExitButton) return kSetupTabControl;
    if (focused == kSetupTabControl) return ring.empty() ? afterPage : ring.front();
    const auto at = std::find(ring.begin(), ring.end(), focused);
    // Send, print list and revert are not in the ring, so Tab from them is left to the dialog.
    if (at == ring.end()) return std::nullopt;
    return at + 1 == ring.end() ? afterPage : *(at + 1);
  }
  if (focused == kSetupTabControl) return kExitButton;
  // Shift+Tab from revert enters the page only if the print list button can't take the focus;
  // otherwise the dialog's own navigation handles it.
  const bool fromButtons =
      focused == kSendButton || (focused == kRevertButton && !focusable(kPrintListButton));
  if (fromButtons) return ring.empty() ? kSetupTabControl : ring.back();
  const auto at = std::find(ring.begin(), ring.end(), focused);
  if (at == ring.end()) return std::nullopt;
  return at == ring.begin() ? kSetupTabControl : *(at - 1);
}

// Adding 4 steps back by one modulo 5 without a negative operand: tab 0 goes to 4.
int NextTab(int tab, bool shift) { return shift ? (tab + 4) % 5 : (tab + 1) % 5; }

}  // namespace rz::utility
