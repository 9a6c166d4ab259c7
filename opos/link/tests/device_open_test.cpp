/*
 * Opens a printer port against a simulator, once on a serial and once on a parallel port, and
 * separately tries the semaphores that keep two device users apart. The fixture writes the
 * simulator's control port to the registry and loads the port seam from there before the link is
 * used. A test then changes one setting or the simulator's power, opens the port, and reads the
 * outcome from the simulator's record, the registry and the settings. Registry keys carry the test
 * id and are deleted at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "opos/link/device_open.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"
#include "shared_port_fixture.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

// The printer simulator on a serial or a parallel port, a device of its own and a port seam
// that asks the simulator for DSR or the parallel status.
class PortDeviceOpenTest : public SharedPortTest, public ::testing::WithParamInterface<PortInterface> {
 protected:
  bool Parallel() const { return GetParam() == PortInterface::Parallel; }
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    if (Parallel()) options.interfaceKind = "parallel";
    return options;
  }
  void SetUp() override {
    SharedPortTest::SetUp();
    // A fatal failure in the base SetUp leaves just that function, so it has to be asked for here
    // before the simulator is used.
    if (HasFatalFailure()) return;
    seamKey_ = "Software\\RZ240LinkTest\\" + id_;
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    // LoadPortSeam comes after the value is written, since it reads that key.
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
    link_.SetPortSeam(seam_.get());
    deviceName_ = (Parallel() ? "KM730PAR" : "RZ240SER") + id_ + "PRT";
    link_.SetDeviceName(deviceName_);
    settings_.portInterface = GetParam();
    settings_.port = sim.PortName();
    settings_.protocol = Parallel() ? "" : "115200,N,8,1,x";
    settings_.id = id_;
    settings_.sendTimeout = "10000";
    settings_.resetTimeout = "5000";
    // Both paths name one key, so the one delete in TearDown removes what was written through
    // either.
    settings_.deviceKeyPath = settings_.userKeyPath = "SOFTWARE\\RZ240LinkTest\\POSPrinter\\" + deviceName_;
    settings_.lineCharacters = "48";
    settings_.printLevel = "100";
    settings_.errorRecoveryMode = "1";
  }
  void TearDown() override {
    win32::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\RZ240LinkTest\\" + id_);
    win32::DeleteKeyTree(HKEY_CURRENT_USER, settings_.userKeyPath);
    SharedPortTest::TearDown();
  }

  int OpenPrinter() {
    PrinterPortContext context{deviceName_, settings_, link_, lan_};
    return OpenPrinterPort(context);
  }

  std::string RecordedCommands() { return sim.RecordedCommands(); }

  std::string seamKey_;
  // Declared before link_, which is handed the raw pointer, so the seam is destroyed after the
  // link. settings_ stands before both links for the same reason: they take its address.
  std::unique_ptr<ports::PortSeam> seam_;
  std::string deviceName_;
  CPrinterSettings settings_;
  CCommDevice link_{nullptr, nullptr, &settings_, nullptr, nullptr};
  CCommDeviceLAN lan_{nullptr, nullptr, &settings_, nullptr, nullptr};
};

TEST_P(PortDeviceOpenTest, KnownPrinterIsOnlyAskedForItsSerialNumber) {
  // This is the simulator's own serial number, so the open finds the printer known and sends
  // neither reset nor settings.
  settings_.printerSerialNo = "AB123456";
  EXPECT_EQ(OpenPrinter(), OPOS_SUCCESS);
  EXPECT_EQ(sim.Query("received"), "10") << "READVARI alone";
  EXPECT_EQ(link_.PortHandle(), nullptr) << "the port is closed again";
}

TEST_P(PortDeviceOpenTest, NewPrinterIsResetGivenTheSettingsAndRecorded) {
  EXPECT_EQ(OpenPrinter(), OPOS_SUCCESS);
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("RESET"), std::string::npos) << commands;
  EXPECT_NE(commands.find("GS ( E fn=2"), std::string::npos) << commands;
  // The number must reach both the registry and the settings in memory: with it in the settings,
  // another open would be the known-printer case above.
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, settings_.userKeyPath, "PrinterSerialNo"), "AB123456");
  EXPECT_FALSE(win32::ReadStringValue(HKEY_CURRENT_USER, settings_.userKeyPath, "Port")) << "not USB: no Port";
  EXPECT_EQ(settings_.printerSerialNo, "AB123456");
}

// No DSR on the serial port; off line (the select line low) on the parallel port.
TEST_P(PortDeviceOpenTest, PoweredOffPrinterIsNoHardware) {
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_EQ(OpenPrinter(), OPOS_E_NOHARDWARE);
  EXPECT_EQ(link_.PortHandle(), nullptr);
  EXPECT_EQ(UsersOf(sim.PortName()), 0) << "the shared port was given back";
}

INSTANTIATE_TEST_SUITE_P(Ports, PortDeviceOpenTest, ::testing::Values(PortInterface::Serial, PortInterface::Parallel),
                         [](const auto& info) { return info.param == PortInterface::Parallel ? "Parallel" : "Serial"; });

TEST(DeviceExchangeLocksTest, SecondHolderTimesOutAndOwnSemaphoreIsNotTakenTwice) {
  // The process id keeps test processes that run side by side off each other's semaphores.
  const std::string name = "RZ240LinkTest" + std::to_string(GetCurrentProcessId()) + "PRT";
  CDeviceExchangeLocks first;
  CDeviceExchangeLocks second;
  ASSERT_TRUE(first.LockDevEnSemaphore(name, 100));
  // With a time-out of 0 this can succeed only because the object knows that it already holds the
  // semaphore. It takes no further count, so the one unlock below is enough to let the second
  // object in.
  EXPECT_TRUE(first.LockDevEnSemaphore(name, 0)) << "held already";
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(second.LockDevEnSemaphore(name, 300));
  // The wait is 300 ms, but 250 is accepted because the tick count advances in steps of some 10 to
  // 16 ms.
  EXPECT_GE(GetTickCount64() - start, 250u);
  EXPECT_FALSE(second.LockExchSemaphore(name, -2)) << "a negative time-out other than -1 fails at once";
  // The Exch semaphore is apart from the DevEn one: the second object gets it while the first
  // still holds the other under the same name.
  EXPECT_TRUE(second.LockExchSemaphore(name, -1));
  first.UnlockDevEnSemaphore();
  EXPECT_TRUE(second.LockDevEnSemaphore(name, 100));
  second.UnlockDevEnSemaphore();
  second.UnlockExchSemaphore();
  EXPECT_FALSE(second.HoldsExch());
}

}  // namespace
}  // namespace rz::opos
