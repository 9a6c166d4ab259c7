// Enabling and printing through the service object on a USB device entry against the printer
// simulator: the user record's Port names the printer, its serial number pairs it with the
// device, and the receipt reaches the printer through the USB link.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "printer_on_simulator.h"
#include "pump.h"
#include "usb_simulator_test.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using testing::kWaitMs;

class UsbPrintOnSimulatorTest : public UsbSimulatorTest<testing::PrinterOnSimulatorTest> {
 protected:
  void SetUp() override {
    UsbSimulatorTest::SetUp();
    if (HasFatalFailure()) return;
    seam_ = RouteUsbPrinter(seamKey_);
  }
  void TearDown() override {
    printer.reset();
    UsbSimulatorTest::TearDown();
  }

  // A USB device entry whose user record already pairs it with the simulated printer.
  void OpenPairedDevice() {
    key = std::make_unique<testing::DeviceEntryKey>(
        "RZ240USB", std::vector<std::pair<std::string, std::string>>{
                        {"Port", "USB"},
                        {"ID", id_},
                        {"ResetTimeout", "10000"},
                        {"SendTimeout", "10000"},
                        {"LogFolder", logFolder.Path()},
                        {"LogFileName", "SO"},
                        {"LogLevel", "0"}});
    ASSERT_NE(key->DeviceName().find("RZ240USB"), std::string::npos);
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, key->KeyPath(), "Port", sim.PortName()));
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, key->KeyPath(), "PrinterSerialNo", SerialNumber()));
    printer = std::make_unique<CPOSPrinter>();
    dynamic_cast<PrinterDeviceLink&>(printer->Link()).Comm().SetPortSeam(seam_.get());
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  }
};

TEST_F(UsbPrintOnSimulatorTest, PairedPrinterIsEnabledWithoutADownloadAndPrintsTheReceipt) {
  OpenPairedDevice();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  const std::string enableCommands = RecordedCommands();
  EXPECT_EQ(enableCommands.find("GS ( E"), std::string::npos) << "paired by serial number:\n" << enableCommands;
  const std::size_t restore = enableCommands.find("RESET3");
  const std::size_t initialise = enableCommands.find("ESC @");
  EXPECT_NE(restore, std::string::npos) << "the USB recovery keeps the port:\n" << enableCommands;
  EXPECT_NE(initialise, std::string::npos) << enableCommands;
  EXPECT_LT(restore, initialise) << enableCommands;
  EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the USB port is held through the port-sharing process";

  ASSERT_EQ(sim.Control("clear"), "OK");
  EXPECT_EQ(printer->PrintNormal(2, "\x1b|bCUSB receipt\n"), OPOS_SUCCESS);
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("TEXT \"USB receipt\""), std::string::npos) << commands;
  EXPECT_NE(commands.find("GS ( H"), std::string::npos) << commands;

  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  EXPECT_EQ(printer->PrintNormal(2, "Asynchronous\n"), OPOS_SUCCESS);
  const long outputId = printer->Properties().OutputID;
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(outputId)); }, kWaitMs));
  ASSERT_TRUE(PumpUntil([&] { return printer->GetState() == OPOS_S_IDLE; }, kWaitMs));

  EXPECT_EQ(Enable(0), OPOS_SUCCESS);
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, key->KeyPath(), "Port"), sim.PortName());
}

// The data-output thread waits in a write that the printer does not take (up to SendTimeout)
// and in its polled reads; the application's thread never waits behind either. Each print call
// comes back while the printer still holds back the first job: a call that waited for the port
// would come back only once the stalled write had timed out, which is an error event.
TEST_F(UsbPrintOnSimulatorTest, PrintCallQueuesAtOnceWhileAWriteWaitsOnThePrinter) {
  OpenPairedDevice();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  printer->SetPropertyNumber(PIDXPtr_AsyncMode, 1);
  ASSERT_EQ(sim.Control("input stall"), "OK");
  ASSERT_EQ(sim.Control("clear"), "OK");
  std::string lines;
  for (int i = 0; i < 600; ++i) lines += std::string(200, 'W') + "\n";
  ASSERT_EQ(printer->PrintNormal(2, lines), OPOS_SUCCESS);
  ASSERT_TRUE(PumpUntil([&] { return sim.Query("received") != "0"; }, kWaitMs));
  const auto errors = [&] {
    const auto texts = control->Texts();
    return std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Error ", 0) == 0; });
  };
  for (int i = 0; i < 5; ++i) {
    harness::PumpFor(100);  // the output thread now in its write, now in a polled read
    EXPECT_EQ(printer->PrintNormal(2, "queued\n"), OPOS_SUCCESS);
  }
  const long lastId = printer->Properties().OutputID;
  EXPECT_EQ(printer->GetState(), OPOS_S_BUSY) << "the first job is still on its way";
  EXPECT_EQ(sim.ReceivedBytes().find("queued"), std::string::npos);
  EXPECT_EQ(errors(), 0) << "no write timed out while the calls were made";

  ASSERT_EQ(sim.Control("input normal"), "OK");
  EXPECT_TRUE(PumpUntil([&] { return HasCall("OutputComplete " + std::to_string(lastId)); }, kWaitMs));
  std::string received;
  const auto queuedLines = [&] {
    received = sim.ReceivedBytes();
    std::size_t count = 0;
    for (std::size_t at = received.find("queued"); at != std::string::npos; at = received.find("queued", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_TRUE(PumpUntil([&] { return queuedLines() == 5; }, kWaitMs)) << "every queued line printed once";
  EXPECT_GT(received.find("queued"), received.rfind('W')) << "after the first job";
  EXPECT_EQ(errors(), 0);
}

TEST_F(UsbPrintOnSimulatorTest, UnpluggedPrinterIsNoHardware) {
  OpenPairedDevice();
  ASSERT_EQ(sim.Control("usb unplugged"), "OK");
  EXPECT_EQ(Enable(1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  EXPECT_TRUE(DevEnFree());
  EXPECT_NE(LogSummary().find("OpenPrinterPort: no USB printer listed (answer 2)"), std::string::npos)
      << "the log names the failed step:\n" << LogSummary();
}

TEST_F(UsbPrintOnSimulatorTest, CheckHealthAsksThePrinter) {
  OpenPairedDevice();
  ASSERT_EQ(Enable(1), OPOS_SUCCESS);
  ExpectCheckHealthAsksThePrinter("usb unplugged");
}

}  // namespace
}  // namespace rz::opos
