#pragma once
// The frame's keyboard: accelerator table 120 and the Tab ring of the printer setup page.
#include <functional>
#include <optional>
#include <vector>

namespace rz::utility {

// Pages of the main window: 1 while the port dialog runs, 2 setup, 3 logo, 4 test.
enum class FramePage : int { PortDialog = 1, Setup = 2, Logo = 3, Test = 4 };

struct AcceleratorKey {
  char key;  // Alt + this key
  int command;
};
// Table 120.
const std::vector<AcceleratorKey>& AcceleratorKeys();

enum class TargetAction { None, Press, Focus, CheckDrawer };
enum class TargetOwner { MainPage, SetupPage, HardwareTab, LogoPage, TestPage };
struct AcceleratorTarget {
  TargetAction action = TargetAction::None;
  TargetOwner owner = TargetOwner::MainPage;
  int control = 0;
  bool needsVisible = false;  // 206, 226, 227: visible (226 also enabled)
  bool needsEnabled = true;
  bool needsHardwareTab = false;  // only while tab page 104 is shown
};
// What an accelerator command does on a page (action None: nothing).
AcceleratorTarget AcceleratorTargetFor(int command, FramePage page);

// The controls of a setup tab page's ring in order (tab 0..4).
const std::vector<int>& TabRing(int tab);

inline constexpr int kExitButton = 210;
inline constexpr int kSetupTabControl = 1102;
inline constexpr int kSendButton = 223;
inline constexpr int kPrintListButton = 224;
inline constexpr int kRevertButton = 225;

// Whether a control can take the focus (shown and enabled).
using FocusableControl = std::function<bool(int control)>;
// The control Tab (or Shift+Tab) moves to from `focused` on the setup page showing `tab`;
// none when the ring does not cover the key (normal dialog navigation then).
std::optional<int> SetupRingStep(int tab, int focused, bool shift, const FocusableControl& focusable);
// The first control of a tab page that takes the focus, else the send (or revert) button.
int FirstRingControl(int tab, const FocusableControl& focusable);
// Ctrl+Tab: the next (with Shift the previous) tab, wrapping.
int NextTab(int tab, bool shift);

}  // namespace rz::utility
