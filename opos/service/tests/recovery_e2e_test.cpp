// The printer recovery through the service object against the printer simulator on a serial
// port: after an error clears and at enable, with the recovery on and off.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

class RecoveryOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  bool SawReset() { return RecordedCommands().find("RESET") != std::string::npos; }
  // Enabled once before, so that this enable finds a known printer (no settings download,
  // whose device open resets a new printer whatever the recovery), with its output forgotten.
  void EnableKnownPrinter() {
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_EQ(Enable(0), OPOS_SUCCESS);
    ASSERT_EQ(sim.Control("clear"), "OK");
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  }
};

// The recovery is asked for on the receive thread, which reads the status block; it runs
// there once that thread has given back its receive lock. The job sent while the cover is
// open raises an error event, which the application answers with retry.
TEST_F(RecoveryOnSimulatorTest, CoverClosedDuringAJobResetsThePrinterAndPrintingGoesOn) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 12"); }, kWaitMs));
  ASSERT_EQ(sim.Control("clear"), "OK");
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  control->errorResponse = OPOS_ER_RETRY;
  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 11"); }, kWaitMs));
  ASSERT_EQ(printer->PrintNormal(2, "During cover open\n"), OPOS_SUCCESS);
  const long outputId = printer->Properties().OutputID;
  ASSERT_EQ(sim.Control("cover closed"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return SawReset(); }, kWaitMs)) << "the reset frame reaches the printer:\n"
                                                               << RecordedCommands();
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 0);
  EXPECT_EQ(printer->PrintNormal(2, "After the reset\n"), OPOS_SUCCESS);
  EXPECT_NE(RecordedCommands().find("TEXT \"After the reset\""), std::string::npos) << RecordedCommands();
}

struct RecoveryModeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entry;
  bool recovers;
};

class RecoveryModeTest : public RecoveryOnSimulatorTest, public ::testing::WithParamInterface<RecoveryModeCase> {};

// A device entry without ErrorRecoveryMode keeps the recovery on, as "1" does; "0" turns it
// off, at enable and after an error.
TEST_P(RecoveryModeTest, ResetsAtEnableAndAfterAnErrorOnlyWhenOn) {
  OpenOnSimulator("5000", "10000", GetParam().entry);
  EnableKnownPrinter();
  EXPECT_EQ(SawReset(), GetParam().recovers) << RecordedCommands();
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 11"); }, kWaitMs));
  ASSERT_EQ(sim.Control("cover closed"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return printer->DeviceState().GetErrorType() == 0; }, kWaitMs));
  if (GetParam().recovers) {
    EXPECT_TRUE(PumpUntil([&] { return SawReset(); }, kWaitMs)) << RecordedCommands();
  }
  EXPECT_EQ(printer->PrintNormal(2, "Printed\n"), OPOS_SUCCESS) << "after the cover closed";
  EXPECT_EQ(SawReset(), GetParam().recovers) << RecordedCommands();
}

INSTANTIATE_TEST_SUITE_P(Entries, RecoveryModeTest,
                         ::testing::Values(RecoveryModeCase{"Missing", {}, true},
                                           RecoveryModeCase{"On", {{"ErrorRecoveryMode", "1"}}, true},
                                           RecoveryModeCase{"Off", {{"ErrorRecoveryMode", "0"}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The printer takes nothing, so the reset never restarts it: the enable fails and the port is
// closed again.
TEST_F(RecoveryOnSimulatorTest, FailedRestoreAtEnableFailsTheEnableWithThePortClosed) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(Enable(0), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("input stall"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_FAILURE);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port is closed";
  EXPECT_TRUE(DevEnFree());
  ASSERT_EQ(sim.Control("input normal"), "OK");
}

}  // namespace
}  // namespace rz::opos
