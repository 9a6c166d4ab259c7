/*
 * Checks the keyboard tables of the utility's pages and the command bytes of the printer checks.
 * Accelerators are followed from key to command and, with the current page, to the control they
 * act on. The focus ring of the setup tabs is walked in both directions while a set of control
 * numbers marks which ones cannot take the focus. The last test compares the four check commands
 * byte by byte.
 */
#include "keyboard_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "test_commands.h"

namespace rz::utility {
namespace {

TEST(AcceleratorTableTest, KeysAndTargetsPerPage) {
  std::set<char> keys;
  std::set<int> commands;
  for (const AcceleratorKey& k : AcceleratorKeys()) {
    // insert reports false for a value already in the set, so a key or command used twice fails
    // here, by name, before the count is looked at.
    EXPECT_TRUE(keys.insert(k.key).second) << k.key;
    EXPECT_TRUE(commands.insert(k.command).second) << k.command;
  }
  EXPECT_EQ(keys.size(), 27u);
  struct Case {
    int command;
    FramePage page;
    TargetAction action;
    TargetOwner owner;
    // The same command can lead to different controls: 40001 presses 221 on the setup page and 239
    // on the logo page, and does nothing on the test page.
    int control;
  } cases[] = {
      {40000, FramePage::Setup, TargetAction::Press, TargetOwner::MainPage, 203},
      {40000, FramePage::PortDialog, TargetAction::None, TargetOwner::MainPage, 0},
      {40001, FramePage::Setup, TargetAction::Press, TargetOwner::SetupPage, 221},
      {40001, FramePage::Logo, TargetAction::Press, TargetOwner::LogoPage, 239},
      {40001, FramePage::Test, TargetAction::None, TargetOwner::MainPage, 0},
      {40008, FramePage::Test, TargetAction::Press, TargetOwner::MainPage, 208},
      {40011, FramePage::Setup, TargetAction::Press, TargetOwner::HardwareTab, 226},
      {40013, FramePage::Logo, TargetAction::Focus, TargetOwner::LogoPage, 1740},
      {40017, FramePage::Test, TargetAction::Press, TargetOwner::TestPage, 253},
      {40017, FramePage::Setup, TargetAction::Press, TargetOwner::SetupPage, 225},
      {40019, FramePage::Test, TargetAction::CheckDrawer, TargetOwner::TestPage, 1782},
      {40020, FramePage::Setup, TargetAction::None, TargetOwner::MainPage, 0},
      {40035, FramePage::Setup, TargetAction::Press, TargetOwner::HardwareTab, 227},
      {40035, FramePage::Logo, TargetAction::Press, TargetOwner::LogoPage, 240},
  };
  for (const Case& c : cases) {
    const AcceleratorTarget t = AcceleratorTargetFor(c.command, c.page);
    EXPECT_EQ(t.action, c.action) << c.command;
    // Without an action the owner and control carry no meaning. The values in those cases only
    // fill the table.
    if (c.action == TargetAction::None) continue;
    EXPECT_EQ(t.owner, c.owner) << c.command;
    EXPECT_EQ(t.control, c.control) << c.command;
  }
  EXPECT_TRUE(AcceleratorTargetFor(40007, FramePage::Setup).needsVisible);
  EXPECT_FALSE(AcceleratorTargetFor(40007, FramePage::Setup).needsEnabled);
  EXPECT_TRUE(AcceleratorTargetFor(40011, FramePage::Setup).needsEnabled);
  EXPECT_TRUE(AcceleratorTargetFor(40011, FramePage::Setup).needsHardwareTab);
}

TEST(SetupTabRingTest, TabAndShiftTabWalkTheRing) {
  std::set<int> off;
  // Captures `off` by reference, so each new assignment to the set changes what the ring sees as
  // focusable in the calls after it.
  const FocusableControl focusable = [&](int id) { return off.count(id) == 0; };
  struct Step {
    int tab, from;
    bool shift;
    // Empty when the ring has no answer: going forward from its last control, 223, or starting at
    // a control outside it, such as 204.
    std::optional<int> to;
  } steps[] = {
      {0, 210, false, 1102}, {0, 1102, false, 1230}, {0, 1230, false, 1231}, {0, 1237, false, 223},
      {0, 223, false, std::nullopt}, {0, 1102, true, 210}, {0, 1230, true, 1102}, {0, 223, true, 1237},
      {0, 1231, true, 1230}, {0, 204, false, std::nullopt},
  };
  for (const Step& s : steps) EXPECT_EQ(SetupRingStep(s.tab, s.from, s.shift, focusable), s.to) << s.from;

  off = {1291, 1296};  // error recovery always off; font B hidden
  // A control that is off is passed over: 1291 is skipped on the way from 1290 to 1292, and going
  // back from 223 skips 1296 and lands on 1295.
  EXPECT_EQ(SetupRingStep(1, 1290, false, focusable), 1292);
  EXPECT_EQ(SetupRingStep(1, 223, true, focusable), 1295);
  off = {1353};
  EXPECT_EQ(SetupRingStep(2, 1352, false, focusable), 223);
  off = {1411, 1412, 1381, 226, 1416, 1417, 227};
  // Runs of several controls are skipped in one step: 1411 and 1412 here, and everything between
  // 1415 and 223 in the next call.
  EXPECT_EQ(SetupRingStep(3, 1410, false, focusable), 1413);
  EXPECT_EQ(SetupRingStep(3, 1415, false, focusable), 223);
  off = {226, 1416, 1417, 227};
  EXPECT_EQ(SetupRingStep(3, 1412, false, focusable), 1413);
  off = {1470, 1471, 1472, 1473, 223, 224};  // LAN and not connected
  // With the tab's own controls and 223 and 224 all off, 1102 and 225 become neighbours in both
  // directions, and the tab's first control is 225 as well.
  EXPECT_EQ(SetupRingStep(4, 1102, false, focusable), 225);
  EXPECT_EQ(SetupRingStep(4, 225, true, focusable), 1102);
  EXPECT_EQ(FirstRingControl(4, focusable), 225);
  // The tabs run from 0 to 4 and wrap at both ends.
  EXPECT_EQ(NextTab(4, false), 0);
  EXPECT_EQ(NextTab(0, true), 4);
  EXPECT_EQ(NextTab(2, false), 3);
}

TEST(PrinterTestCommandTest, BytesOfTheFourChecks) {
  const Bytes head = PrinterTestCommand(PrinterTest::HeadPattern, false, true);
  EXPECT_EQ(head.size(), 263u);
  EXPECT_EQ(std::string(head.begin(), head.begin() + 17), "Head Print Test\n\n");
  EXPECT_EQ(head.back(), '\n');
  const Bytes buzzer = PrinterTestCommand(PrinterTest::Buzzer, true, true);
  // The five prefix bytes are followed by three equal pulses, 5 + 3 * 5 = 20 bytes. The pulse's
  // selector is the character '2', 0x32, not the number 2.
  const Bytes expected{0x1D, 0x65, 0x75, 0x45, 0x00, 0x1B, 0x70, 0x32, 0x50, 0x50, 0x1B, 0x70,
                       0x32, 0x50, 0x50, 0x1B, 0x70, 0x32, 0x50, 0x50};
  EXPECT_EQ(buzzer, expected);
  EXPECT_EQ(PrinterTestCommand(PrinterTest::Cutter, false, true),
            (Bytes{0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1B, 0x6D}));
  // Drawer 2 is the character '1' (0x31) and drawer 1 is '0' (0x30), one less than the drawer's
  // number.
  EXPECT_EQ(PrinterTestCommand(PrinterTest::Drawer, false, false), (Bytes{0x1B, 0x70, 0x31, 0x50, 0x50}));
  EXPECT_EQ(PrinterTestCommand(PrinterTest::Drawer, false, true), (Bytes{0x1B, 0x70, 0x30, 0x50, 0x50}));
}

}  // namespace
}  // namespace rz::utility
