// DeviceEnabled on the printer link against the printer simulator on a serial port: the
// device open, the port shared through the port-sharing stand-in, the link threads, and
// what a powered-off printer or a held semaphore answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "printer_on_simulator.h"
#include "pump.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

using EnableOnSimulatorTest = testing::PrinterOnSimulatorTest;

TEST_F(EnableOnSimulatorTest, EnabledDeviceTalksToThePrinterAndDisablingGivesEverythingBack) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetDeviceEnabled(), 1);
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("RESET"), std::string::npos) << "a new printer is reset and set up:\n" << commands;
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, key->KeyPath(), "PrinterSerialNo"), "AB123456");
  EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the port stays open while enabled";
  EXPECT_FALSE(DevEnFree()) << "an enabled device holds DevEn";
  CDeviceExchangeLocks drawer;
  EXPECT_TRUE(drawer.LockExchSemaphore(key->DeviceName(), 0)) << "Exch is given back after the device open";
  drawer.UnlockExchSemaphore();

  ASSERT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 12"); }, kWaitMs)) << "cover closed at enable";
  ASSERT_EQ(sim.Control("cover open"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return HasCall("StatusUpdate 11"); }, kWaitMs))
      << "the receive thread reports the printer's status block";

  ASSERT_EQ(sim.Control("cover closed"), "OK");
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));
  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port is closed";
  EXPECT_TRUE(DevEnFree());
  EXPECT_EQ(printer->ReleaseDevice(), OPOS_SUCCESS);
  EXPECT_EQ(printer->Close(), OPOS_SUCCESS);
}

// A known printer gets no settings download; with the printer recovery on (the default), it
// is restored and then initialised.
TEST_F(EnableOnSimulatorTest, KnownPrinterIsRestoredAndInitialisedWithoutASettingsDownload) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(Enable(0), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(Enable(1), OPOS_SUCCESS) << "enabled again";
  const std::string commands = RecordedCommands();
  EXPECT_EQ(commands.find("GS ( E"), std::string::npos) << "no settings download:\n" << commands;
  const std::size_t reset = commands.find("RESET");
  const std::size_t initialise = commands.find("ESC @");
  const std::size_t processId = commands.find("GS ( H", initialise);
  EXPECT_NE(reset, std::string::npos) << commands;
  EXPECT_NE(initialise, std::string::npos) << commands;
  EXPECT_LT(reset, initialise) << commands;
  EXPECT_NE(processId, std::string::npos) << "the initialise command is sent as a request:\n" << commands;
  EXPECT_EQ(printer->Close(), OPOS_SUCCESS) << "closes an enabled device";
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

TEST_F(EnableOnSimulatorTest, PoweredOffPrinterIsNoHardwareAndLeavesTheDeviceClaimed) {
  OpenOnSimulator();
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(printer->GetClaimed(), 1);
  EXPECT_TRUE(DevEnFree()) << "a failed enable holds no semaphore";
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
}

// With the recovery off, the initialise command is the enable's first request that waits for
// its process-id answer: held back, it times the enable out. The printer is made known under
// the usual send time-out; only the held answer meets the short one.
TEST_F(EnableOnSimulatorTest, InitialiseCommandWithoutAnswerTimesTheEnableOutWithThePortClosed) {
  OpenOnSimulator("5000", "10000", {{"ErrorRecoveryMode", "0"}});
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(Enable(0), OPOS_SUCCESS);
  ASSERT_EQ(printer->Close(), OPOS_SUCCESS);
  ASSERT_TRUE(win32::WriteStringValue(HKEY_LOCAL_MACHINE, key->KeyPath(), "SendTimeout", "1000"));
  ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
  ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  ASSERT_EQ(sim.Control("answers hold process-id"), "OK");
  ASSERT_EQ(sim.Control("clear"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_TIMEOUT);
  EXPECT_NE(LogSummary().find("The initialise command failed"), std::string::npos) << LogSummary();
  EXPECT_NE(RecordedCommands().find("ESC @"), std::string::npos) << RecordedCommands();
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port is closed";
  EXPECT_TRUE(DevEnFree());
  ASSERT_EQ(sim.Control("answers normal"), "OK");
  EXPECT_EQ(Enable(1), OPOS_SUCCESS) << "enabled once the printer answers";
}

TEST_F(EnableOnSimulatorTest, SemaphoreHeldElsewhereTimesOutAfterThreeResetTimeouts) {
  OpenOnSimulator("100");
  CDeviceExchangeLocks drawer;
  ASSERT_TRUE(drawer.LockExchSemaphore(key->DeviceName(), 0));
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(Enable(1), OPOS_E_TIMEOUT);
  EXPECT_GE(GetTickCount64() - start, 250u);
  EXPECT_TRUE(DevEnFree()) << "DevEn was given back";
  EXPECT_EQ(sim.Query("received"), "0") << "the printer was not asked";
  drawer.UnlockExchSemaphore();
  EXPECT_EQ(Enable(1), OPOS_SUCCESS);
}

// The control object keeps the service object and closes it only as it goes, as the reference
// control objects do; the application lets go of it without calling Close.
TEST_F(EnableOnSimulatorTest, ControlObjectReleasedWithoutCloseTakesTheEnabledDeviceWithIt) {
  OpenOnSimulator();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ASSERT_EQ(UsersOf(sim.PortName()), 1);
  bool closed = false;
  control->onDestroy = [service = printer.release(), &closed] {
    closed = service->Close() == OPOS_SUCCESS;
    delete service;
  };
  control->Release();
  control = new testing::TestControlObject;  // for the fixture's own clean-up
  EXPECT_TRUE(closed) << "the control object went, closing its service object";
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the port is closed";
  EXPECT_TRUE(DevEnFree()) << "the device is no longer enabled";
}

}  // namespace
}  // namespace rz::opos
