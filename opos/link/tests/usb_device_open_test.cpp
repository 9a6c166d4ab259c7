// The device open at enable on USB: the printer is found among the USB printers of its
// model and paired with the device by its serial number.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "usb_simulator_test.h"
#include "opos/link/device_open.h"
#include "opos/service/result_codes.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

// The port starts out empty here, so each test decides what the pairing has to go on: nothing, a
// port with a foreign serial number, or no printer at all. Registry paths and device name carry
// `id_`, which keeps the records of one test apart from those of another.
class UsbDeviceOpenTest : public UsbSimulatorTest<SharedPortTest> {
 protected:
  void SetUp() override {
    UsbSimulatorTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // fixture would go on with a simulator that may not have started.
    if (HasFatalFailure()) return;
    serialNumber_ = SerialNumber();
    seam_ = RouteUsbPrinter("Software\\RZ240LinkTest\\" + id_);
    link_.SetPortSeam(seam_.get());
    // The name must contain "RZ240USB": UsbModelNumber finds the model by that text, and
    // ResetAndDownload skips the leave phase for it.
    deviceName_ = "RZ240USB" + id_ + "PRT";
    link_.SetDeviceName(deviceName_);
    settings_.portInterface = PortInterface::Usb;
    settings_.id = id_;
    settings_.sendTimeout = "10000";
    settings_.resetTimeout = "10000";
    settings_.deviceKeyPath = settings_.userKeyPath = "SOFTWARE\\RZ240LinkTest\\POSPrinter\\" + deviceName_;
    settings_.lineCharacters = "48";
    settings_.printLevel = "100";
    settings_.errorRecoveryMode = "1";
  }
  void TearDown() override {
    win32::DeleteKeyTree(HKEY_CURRENT_USER, settings_.userKeyPath);
    UsbSimulatorTest::TearDown();
  }

  int OpenPrinter() {
    PrinterPortContext context{deviceName_, settings_, link_, lan_};
    return OpenPrinterPort(context);
  }
  std::optional<std::string> UserValue(const char* name) const {
    return win32::ReadStringValue(HKEY_CURRENT_USER, settings_.userKeyPath, name);
  }

  std::string serialNumber_;
  std::unique_ptr<ports::PortSeam> seam_;
  std::string deviceName_;
  CPrinterSettings settings_;
  CCommDevice link_{nullptr, nullptr, &settings_, nullptr, nullptr};
  CCommDeviceLAN lan_{nullptr, nullptr, &settings_, nullptr, nullptr};
};

// The one printer of the model becomes the device's port; its instance text is the serial
// number it answers, so nothing needs downloading.
TEST_F(UsbDeviceOpenTest, OnlyPrinterOfTheModelIsPairedAndOnlyAskedForItsSerialNumber) {
  EXPECT_EQ(OpenPrinter(), OPOS_SUCCESS);
  EXPECT_EQ(settings_.port, sim.PortName());
  EXPECT_EQ(UserValue("Port"), sim.PortName());
  EXPECT_EQ(UserValue("PrinterSerialNo"), serialNumber_);
  // The request is 0x1D, 0x65 and the eight letters of READVARI, 10 bytes; a second request, a
  // reset or a download would raise the count.
  EXPECT_EQ(sim.Query("received"), "10") << "READVARI alone";
}

TEST_F(UsbDeviceOpenTest, PrinterWithAnotherSerialNumberIsResetGivenTheSettingsAndRecorded) {
  // The port is preset so that Assign finds it listed and leaves the foreign serial number alone.
  // With an empty port it would record the instance text instead, and there would be no mismatch
  // to act on.
  settings_.port = sim.PortName();
  settings_.printerSerialNo = "ZZ999999";
  EXPECT_EQ(OpenPrinter(), OPOS_SUCCESS);
  const std::string commands = sim.RecordedCommands();
  EXPECT_NE(commands.find("RESET3"), std::string::npos) << commands;
  EXPECT_NE(commands.find("GS ( E fn=2"), std::string::npos) << commands;
  EXPECT_EQ(UserValue("PrinterSerialNo"), serialNumber_);
  EXPECT_EQ(UserValue("Port"), sim.PortName());
  EXPECT_EQ(settings_.printerSerialNo, serialNumber_);
}

TEST_F(UsbDeviceOpenTest, UnpluggedPrinterIsNoHardware) {
  ASSERT_EQ(sim.Control("usb unplugged"), "OK");
  EXPECT_EQ(OpenPrinter(), OPOS_E_NOHARDWARE);
}

}  // namespace
}  // namespace rz::opos
