// The printer's power, the recovery and the drawer-state word on the serial, the USB and the
// parallel link, against the printer simulator.
#include <gtest/gtest.h>

#include <algorithm>

#include "link_output_fixture.h"
#include "opos/link/shared_port_layout.h"
#include "opos/link/error_types.h"
#include "pump.h"

namespace rz::opos {
namespace {

const std::vector<std::int32_t> kOffThenOn = {kStatusPowerOff, kStatusPowerOnline};

bool HoldsPowerOnNotice(const std::vector<std::int32_t>& directIO) {
  static const std::vector<std::int32_t> kNotice = {0x3B, 0x31, 0x00};
  return std::search(directIO.begin(), directIO.end(), kNotice.begin(), kNotice.end()) != directIO.end();
}

// The power cases on every kind of link.
class PowerLinkTest : public AnyLinkTest {};

TEST_P(PowerLinkTest, PowerOffAndOnIsReportedAndThePrinterIsReset) {
  ASSERT_EQ(sim.Control("power off"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() == 1; }, 20000)) << WhatHappened();
  EXPECT_EQ(owner_.StatusUpdates().front(), kStatusPowerOff);
  ASSERT_EQ(sim.Control("power on"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() == 2; }, 30000)) << WhatHappened();
  EXPECT_EQ(owner_.StatusUpdates(), kOffThenOn);
  // USB keeps its port with RESET3 (answered 3B 33 00); the serial monitor restarts the
  // printer with RESET, which announces itself with its power-on notice.
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find(usb_ ? "RESET3" : "RESET"), std::string::npos) << commands;
  if (!usb_) {
    EXPECT_TRUE(harness::PumpUntil([&] { return HoldsPowerOnNotice(owner_.DirectIO()); }, 10000));
  }
  if (parallel_) {
    harness::PumpFor(1000);  // whatever else the printer sent is read meanwhile
    EXPECT_EQ(link_.GetPowerGlitch(), 0) << "the notices of the power-on and of the reset are no power loss";
  }
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone) << "the link works again";
}

TEST_P(PowerLinkTest, SuspendTakesThePrinterOffAndResumeResetsIt) {
  link_.OnPowerBroadcast(1);
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() == 1; }, 20000)) << WhatHappened();
  link_.OnPowerBroadcast(0);
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() == 2; }, 30000)) << WhatHappened();
  EXPECT_EQ(owner_.StatusUpdates(), kOffThenOn);
  EXPECT_NE(RecordedCommands().find("RESET"), std::string::npos);
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
}

INSTANTIATE_TEST_SUITE_P(Links, PowerLinkTest,
                         ::testing::Values(LinkKind::kSerial, LinkKind::kUsb, LinkKind::kParallel),
                         [](const auto& info) { return LinkKindName(info.param); });

// The printer begins a status block and loses power: the two bytes it sent are dropped, not
// completed with the first bytes it sends after the restart (its power-on notice).
TEST_F(SerialLinkTest, StatusBlockCutOffByAPowerLossIsDropped) {
  ASSERT_EQ(sim.Control("emit 14 00"), "OK");
  ASSERT_EQ(sim.Control("power off"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() == 1; }, 20000));
  ASSERT_EQ(sim.Control("power on"), "OK");
  ASSERT_TRUE(harness::PumpUntil([&] { return owner_.StatusUpdates().size() >= 2; }, 30000));
  EXPECT_TRUE(harness::PumpUntil([&] { return HoldsPowerOnNotice(owner_.DirectIO()); }, 10000));
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
  EXPECT_EQ(owner_.StatusUpdates(), kOffThenOn) << "no status of a block made of two messages";
  EXPECT_EQ(state_.GetErrorType(), kErrorNone);
}

struct DrawerCase {
  LinkKind link;
  bool invert;
};

class DrawerWordTest : public LinkOutputTest, public ::testing::WithParamInterface<DrawerCase> {
 protected:
  DrawerWordTest() : LinkOutputTest(GetParam().link) {}
};

// The simulator's status blocks carry 0x04 in their first byte while the drawer is closed.
// The word starts as "closed", as the drawer is, so that each step changes it.
TEST_P(DrawerWordTest, FollowsTheDrawerBitOfStatusBlocks) {
  StopLink();  // the link reads the setting while it runs
  settings_.invertDrawerStatus = GetParam().invert;
  StartLink();
  const std::uint32_t open = GetParam().invert ? 0 : 1;
  ASSERT_EQ(link_.SharedPort().SetDrawerState(1 - open), 1);
  for (const char* drawer : {"open", "closed", "open"}) {
    ASSERT_EQ(sim.Control(std::string("drawer ") + drawer), "OK");
    const std::uint32_t expected = std::string(drawer) == "open" ? open : 1 - open;
    EXPECT_TRUE(harness::PumpUntil([&] { return link_.SharedPort().GetDrawerState() == expected; }, 10000))
        << "drawer " << drawer;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, DrawerWordTest,
                         ::testing::Values(DrawerCase{LinkKind::kSerial, false}, DrawerCase{LinkKind::kSerial, true},
                                           DrawerCase{LinkKind::kUsb, false}, DrawerCase{LinkKind::kUsb, true},
                                           DrawerCase{LinkKind::kParallel, false},
                                           DrawerCase{LinkKind::kParallel, true}),
                         [](const auto& info) {
                           return LinkKindName(info.param.link) + (info.param.invert ? "Inverted" : "Plain");
                         });

TEST_F(UsbLinkTest, ForceClosePortClosesForEveryUserAndReopenPortComesBack) {
  ASSERT_EQ(UsersOf(sim.PortName()), 1);
  EXPECT_EQ(link_.ForceClosePort(), 1);
  EXPECT_EQ(link_.PortHandle(), nullptr);
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
  EXPECT_EQ(Queue({'A', '\n'}, false, std::make_shared<ResultSlot>()), 0) << "refused while closed";
  EXPECT_EQ(link_.ReopenPort(), 1);
  EXPECT_NE(link_.PortHandle(), nullptr);
  EXPECT_EQ(UsersOf(sim.PortName()), 1);
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
}

// RESET3 goes unanswered, so the next recovery sends the full RESET, closing the port for
// every user; the printer then stays away longer than the reset time-out.
TEST_F(UsbLinkTest, FailedFullResetLeavesThePortClosedUntilThePolledReceiveFindsThePrinterBack) {
  namespace sp = shared_port;
  link_.StopParallelThreads();  // the recovery runs on this thread, as at enable
  started_ = false;
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  EXPECT_EQ(link_.RestorePrinter(1), 10);
  ASSERT_EQ(sim.Control("answers normal"), "OK");
  ASSERT_EQ(sim.Control("restart-time 8000"), "OK");
  EXPECT_EQ(link_.RestorePrinter(0), 10);
  EXPECT_EQ(link_.PortHandle(), nullptr);
  EXPECT_EQ(link_.GetPowerFlag(), 0);
  EXPECT_EQ(ViewWord(sp::kDrawer1Reset), 1u);
  EXPECT_EQ(ViewWord(sp::kDrawer2Reset), 1u);

  ASSERT_EQ(sim.Control("restart-time 500"), "OK");
  ASSERT_EQ(link_.StartParallelThreads(), 1);
  started_ = true;
  ASSERT_TRUE(harness::PumpUntil([&] { return link_.GetPowerFlag() == 1; }, 30000));
  EXPECT_NE(link_.PortHandle(), nullptr);
  EXPECT_EQ(ViewWord(sp::kDrawer1Reset), 0u);
  EXPECT_EQ(ViewWord(sp::kDrawer2Reset), 0u);
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
}

}  // namespace
}  // namespace rz::opos
