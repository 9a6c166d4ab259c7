// The parallel link's port against the printer simulator: the status lines decide whether the
// printer is ready and whether the port opens, and the mode switch answers as the running
// Windows version asks.
#include <gtest/gtest.h>

#include "link_output_fixture.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

struct StatusCase {
  const char* name;
  const char* command;  // sent to the simulator; empty: none
  int ready;            // CheckPortStatus
  int openResult;       // OpenPort afterwards
};

class ParallelStatusTest : public ParallelLinkTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ParallelStatusTest, StatusLinesDecideReadinessAndTheOpen) {
  const StatusCase& c = GetParam();
  if (*c.command != '\0') {
    ASSERT_EQ(sim.Control(c.command), "OK");
  }
  EXPECT_EQ(link_.CheckPortStatus(), c.ready) << sim.Query("lpt-status");
  StopLink();
  EXPECT_EQ(link_.CheckPortStatus(), 0) << "no port, no status";
  EXPECT_EQ(link_.OpenPort(sim.PortName(), "", 1, 0, 0, id_, "5000"), c.openResult);
  EXPECT_EQ(link_.PortHandle() != nullptr, c.openResult == OPOS_SUCCESS);
  if (c.openResult != OPOS_SUCCESS) {
    EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the shared port was given back";
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParallelStatusTest,
                         ::testing::Values(StatusCase{"Ready", "", 1, OPOS_SUCCESS},
                                           StatusCase{"OffLine", "online off", 0, OPOS_E_NOHARDWARE},
                                           StatusCase{"PowerOff", "power off", 0, OPOS_E_NOHARDWARE},
                                           StatusCase{"CoverOpen", "cover open", 0, OPOS_E_NOHARDWARE},
                                           StatusCase{"PaperOut", "paper end", 1, OPOS_SUCCESS}),
                         [](const auto& info) { return std::string(info.param.name); });

// Windows 5 and 6 (as the device state read the version) negotiate the mode with the port's
// driver, later versions take every mode as set. The port here (a terminal) refuses the
// negotiation, so under 5 or 6 every switch fails: the link must work all the same.
TEST_F(ParallelLinkTest, ModeSwitchFollowsTheRecordedWindowsVersionAndTheLinkWorksEitherWay) {
  const DWORD major = state_.MajorVersion();
  const int expected = major == 5 || major == 6 ? 0 : 1;
  for (int mode : {0, 1, 2}) EXPECT_EQ(link_.SetParallelMode(mode), expected) << "mode " << mode << ", Windows " << major;
  EXPECT_EQ(SyncSend({'A', '\n'}), 0);
  EXPECT_EQ(link_.CheckPortStatus(), 1);
}

}  // namespace
}  // namespace rz::opos
