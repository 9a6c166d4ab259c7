/*
 * Drives a real drawer object against the simulated printer, partly alone on the port and partly
 * sharing it with the printer's service object. Tests that share the port open and enable the
 * printer before the drawer. Simulator commands change the drawer, power or kick state; the
 * effects arrive asynchronously, so the tests pump messages until a condition holds. Outcomes are
 * read from result codes, the updates the control received, and the number of users on the port.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawer_fixture.h"
#include "opos/drawer/c_cd_device.h"
#include "pump.h"

namespace rz::opos::testing {
namespace {

using DrawerSerialTest = DrawerOnSimulatorTest;

// The StatusUpdate calls the control object received, in order.
std::vector<std::string> StatusUpdates(const TestControlObject& control) {
  std::vector<std::string> updates;
  for (const std::string& text : control.Texts()) {
    if (text.rfind("StatusUpdate", 0) == 0) updates.push_back(text);
  }
  return updates;
}

// True for an empty list as well, so it proves something only after calls are known to have
// arrived.
bool AllOnThisThread(const TestControlObject& control) {
  const auto calls = control.Calls();
  return std::all_of(calls.begin(), calls.end(), [](const auto& call) { return call.threadId == GetCurrentThreadId(); });
}

TEST_F(DrawerSerialTest, PulseBesideTheReceiptIsConfirmedByThePrintersDrawerState) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  OpenDrawerObject("T", "20000");  // the wait ends when the drawer is seen open
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "receipt line\n"), OPOS_SUCCESS);

  // 20000 ms is only an upper bound: the call returns as soon as the printer reports the drawer
  // open.
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS) << "the printer reported the drawer open within the time-out";
  // The update reaches the control through the message queue, possibly after OpenDrawer has
  // returned, so it is pumped for.
  ASSERT_TRUE(harness::PumpUntil([&] { return StatusUpdates(*drawerControl).size() >= 1; }, kWaitMs));
  EXPECT_EQ(drawer->GetPropertyNumber(1001), 1) << "DrawerOpened";
  sim.Control("drawer closed");
  ASSERT_TRUE(harness::PumpUntil([&] { return StatusUpdates(*drawerControl).size() >= 2; }, kWaitMs));
  EXPECT_EQ(StatusUpdates(*drawerControl), (std::vector<std::string>{"StatusUpdate 1", "StatusUpdate 0"}));
  EXPECT_TRUE(AllOnThisThread(*drawerControl));

  const std::vector<std::string> lines = RecordedLines();
  EXPECT_NE(FindLine(lines, "ESC p"), std::string::npos) << RecordedCommands();
  EXPECT_NE(FindLine(lines, "TEXT \"receipt line\""), std::string::npos) << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// Freezing holds back the events, not the state: DrawerOpened follows the simulator throughout,
// and both updates come out in their original order once index 4 is back to 0.
TEST_F(DrawerSerialTest, FrozenUpdatesArriveLaterInOrderAndNoneAfterDisable) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  OpenDrawerObject("T");
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  drawer->SetPropertyNumber(4, 1);
  sim.Control("drawer open");
  ASSERT_TRUE(harness::PumpUntil([&] { return drawer->GetPropertyNumber(1001) == 1; }, kWaitMs));
  sim.Control("drawer closed");
  ASSERT_TRUE(harness::PumpUntil([&] { return drawer->GetPropertyNumber(1001) == 0; }, kWaitMs));
  // DrawerOpened can change before an update would fire; the extra 100 ms gives a wrongly fired
  // one time to show.
  harness::PumpFor(100);
  EXPECT_TRUE(StatusUpdates(*drawerControl).empty()) << "fired while frozen";
  drawer->SetPropertyNumber(4, 0);
  ASSERT_TRUE(harness::PumpUntil([&] { return StatusUpdates(*drawerControl).size() >= 2; }, kWaitMs));
  EXPECT_EQ(StatusUpdates(*drawerControl), (std::vector<std::string>{"StatusUpdate 1", "StatusUpdate 0"}));

  // A record posted to the window just before a disable is dropped, not fired after it.
  sim.Control("drawer open");
  MSG posted{};
  const auto isPosted = [&] {
    // PM_NOREMOVE leaves the record in the queue, and the loop below sleeps instead of pumping,
    // because dispatching the message would fire the update before the disable.
    return PeekMessageA(&posted, nullptr, DrawerFireEventMessage(), DrawerFireEventMessage(), PM_NOREMOVE) != FALSE;
  };
  const ULONGLONG deadline = GetTickCount64() + kWaitMs;
  while (!isPosted() && GetTickCount64() < deadline) Sleep(1);
  ASSERT_TRUE(isPosted());
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
  harness::PumpFor(200);
  // The two updates from the first half are still the only ones; a third would be the dropped
  // record.
  EXPECT_EQ(StatusUpdates(*drawerControl).size(), 2u) << "an update posted before the disable fired after it";
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

// With no printer object on the port, OpenDrawer returns once the pulse is on its way. The ignored
// kick means no open state ever comes, so a wait would last the full 60000 ms; the 30000 ms limit
// separates the two cases with a wide margin on a slow machine.
TEST_F(DrawerSerialTest, AloneThePulseDoesNotWaitForConfirmation) {
  OpenDrawerObject("T", "60000");
  sim.Control("drawer-kick ignored");
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_SUCCESS);
  EXPECT_LT(GetTickCount64() - start, 30000u) << "waited for a confirmation nobody gives";
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("last-command").rfind("ESC p", 0) == 0; }, kWaitMs))
      << RecordedCommands();
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
}

// The counterpart with the printer enabled: now the open state is awaited, and after 300 ms
// without it the pulse counts as timed out. State must be back to idle, not left busy by the
// failure.
TEST_F(DrawerSerialTest, SharedWithThePrinterAnUnconfirmedPulseTimesOut) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  OpenDrawerObject("T", "300");
  sim.Control("drawer-kick ignored");
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_E_TIMEOUT);
  EXPECT_EQ(DrawerResult(), OPOS_E_TIMEOUT);
  EXPECT_EQ(drawer->GetPropertyNumber(9), OPOS_S_IDLE);
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(DrawerSerialTest, PrinterOffAtEnableIsNoHardware) {
  OpenDrawerObject("F");
  sim.Control("power off");
  // Power-off takes effect with a delay; enabling before DSR has dropped could still find the
  // printer present.
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("dsr") == "0"; }, kWaitMs));
  EXPECT_EQ(EnableDrawer(1), OPOS_E_NOHARDWARE);
  // A failed enable leaves DeviceEnabled at 0.
  EXPECT_EQ(drawer->GetPropertyNumber(3), 0);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port was given back";
}

// The port already set up by the printer's service object: the drawer still asks for DSR.
TEST_F(DrawerSerialTest, PrinterOffWhileThePrinterHoldsThePortIsNoHardware) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  OpenDrawerObject("F");
  sim.Control("power off");
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("dsr") == "0"; }, kWaitMs));
  EXPECT_EQ(EnableDrawer(1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(drawer->GetPropertyNumber(3), 0);
  // The count was two while the drawer tried. One left means exactly the drawer's use was
  // returned.
  EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the drawer gave its use back; the printer keeps the port";
  sim.Control("power on");
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
}

TEST_F(DrawerSerialTest, PulseAfterASuspendsForceCloseFindsNoPort) {
  OpenDrawerObject("F");
  ASSERT_EQ(EnableDrawer(1), OPOS_SUCCESS);
  ASSERT_NE(DrawerWindow(), nullptr);
  // Sent to a window of this thread, the message runs its window procedure directly; the port may
  // be given up only later, hence the pumping below.
  SendMessageA(DrawerWindow(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  ASSERT_TRUE(harness::PumpUntil([&] { return UsersOf(sim.PortName()) == 0; }, kWaitMs)) << "not force-closed";
  // The drawer was never disabled, so the call gets past that check and reports the missing port.
  EXPECT_EQ(drawer->OpenDrawer(), OPOS_E_CLOSED);
  SendMessageA(DrawerWindow(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  // Disabling must still succeed although the port it used is already gone.
  EXPECT_EQ(EnableDrawer(0), OPOS_SUCCESS);
}

}  // namespace
}  // namespace rz::opos::testing
