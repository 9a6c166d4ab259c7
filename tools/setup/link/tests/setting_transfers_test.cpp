// The setting transfers against the printer simulator: over USB, serial, parallel and the
// KwLink32 stand-in, with the device entries the medium left behind.
#include "setting_transfers.h"

#include <gtest/gtest.h>

#include "device_registry.h"
#include "entry_seeder.h"
#include "routed_printer.h"
#include "lan_route.h"
#include "setting_sequences.h"
#include "setup_messages.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "win32/registry.h"

namespace rz::setup {
namespace {

// Built from the iterator range, so a zero byte inside a command does not end the string; the
// result compares directly with what ReceivedBytes returns.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Holds one simulated printer and the objects under test for a single test. StartPrinter has to
// run before link_ or transfers_ is used, as both are null until then. Members are destroyed in
// reverse order, so transfers_ goes before the link it refers to, and the link before the printer
// whose seam it uses.
class SettingTransfersTest : public ::testing::Test {
 protected:
  // Starts the simulator of `kind` and routes the port seam of this test to it.
  void StartPrinter(const std::string& kind, const std::string& usbSerial = "") {
    // The return type stays void because ASSERT_TRUE needs it. The messages that a transfer would
    // show are collected in messages_, so a test can compare them and no dialog is needed.
    harness::SimulatorProcess::Options options;
    options.interfaceKind = kind;
    options.usbSerialNumber = usbSerial;
    if (kind == "lan") options.extraArgs = {"--tcp", "0"};
    ASSERT_TRUE(printer_.Start(options)) << printer_.Sim().Error();
    link_ = std::make_unique<SetupPrinterLink>(printer_.Seam(), SystemClock());
    transfers_ = std::make_unique<SettingTransfers>(
        *link_, [this](const std::string& text, UINT) { messages_.push_back(text); });
  }
  std::string Seed(const std::string& prefix, const std::map<std::string, std::string>& values = {}) {
    return entries_.Seed(prefix, values);
  }
  // Reads the registry rather than the CDeviceEntry in memory, so a test sees what the transfer
  // stored; without the value there is no string to compare.
  std::optional<std::string> Value(const std::string& name, const char* value) const {
    return win32::ReadStringValue(HKEY_LOCAL_MACHINE, PrinterKeyPath(name), value);
  }

  testing::SeededEntries entries_;
  testing::RoutedPrinter printer_;
  // Bound to printer_ and therefore declared after it.
  harness::SimulatorProcess& sim_ = printer_.Sim();
  std::unique_ptr<SetupPrinterLink> link_;
  std::unique_ptr<SettingTransfers> transfers_;
  std::vector<std::string> messages_;
};

// Used both for the transfer and for building the expected sequence; the two must get the same
// choices or the byte comparison fails.
DialogChoices Rz240Choices() {
  DialogChoices c;
  c.columnsIndex = 4;
  c.printLevel = "120%";
  c.printSpeed = "200mm/s";
  c.languageSpec = "Thai";
  c.errorAlert = "Continuous";
  c.buzzerInterval = "Pattern 1";
  c.buzzerRepetition = "Two";
  c.pneEnable = false;
  c.cutAtCoverClose = true;
  return c;
}

// The printer's own serial number has to end up in the registry and in the port name: with
// "71234567" the seeded port "USB" becomes "USB71234567", in the registry and in the entry alike.
TEST_F(SettingTransfersTest, UsbPrinterIsPairedResetAndGivenTheSequence) {
  const std::string serial = "7" + testing::UniqueDigits(7);
  StartPrinter("usb", serial);
  const std::string name = Seed("RZ240USB", {{"FuncLanguageSpec", "1"}, {"Port", "USB"}});
  link_->SetUsbDeviceId("vid_2b9d&pid_7a08");
  const auto listed = link_->ListUsbPrinters();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].serialNumber, serial);

  CDeviceEntry entry;
  ReadDeviceEntry(name, "", entry);
  // ReceivedBytes is compared as a whole, so whatever the listing sent must be dropped before the
  // transfer starts.
  ASSERT_EQ(sim_.Control("clear"), "OK");
  const TransferTarget target{name, 0x60, "", listed[0].devicePath, "", ""};
  ASSERT_TRUE(transfers_->TransferSerialUsb(entry, Rz240Choices(), target, false)) << ::testing::PrintToString(messages_);
  EXPECT_EQ(Value(name, "PrinterSerialNo"), serial);
  EXPECT_EQ(Value(name, "Port"), "USB" + serial);
  EXPECT_EQ(entry[kPort], "USB" + serial);

  // Built after the transfer, because the transfer changes the entry that the sequence is built
  // from.
  const Bytes sequence = BuildRZ240Settings(entry, Rz240Choices(), false, false);
  // The IN command takes 8 bytes. Six switches take 5 bytes of header, 1 function byte and 6 * 9
  // bytes of records, together 60. Index 3 of the next command is its low length byte: 25 = 1 + 8
  // * 3, so eight custom values of three bytes each.
  EXPECT_EQ(sequence[8 + 60 + 3], 25) << "pL of function 5, after IN and the six switches";
  const std::string received = sim_.ReceivedBytes();
  EXPECT_EQ(received, Text(kSerialNumberRequest) + Text(kResetFrameWithAnswer) + Text(sequence));
  EXPECT_TRUE(messages_.empty());
}

// The printer is listed while it is still plugged in, to get a real path that then leads nowhere.
// The stale path and an empty one must both fail with exactly one message.
TEST_F(SettingTransfersTest, UsbPrinterThatIsGoneGivesThePowerMessage) {
  StartPrinter("usb", "7" + testing::UniqueDigits(7));
  const std::string name = Seed("RZ240USB");
  link_->SetUsbDeviceId("vid_2b9d&pid_7a08");
  const auto listed = link_->ListUsbPrinters();
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_EQ(sim_.Control("usb unplugged"), "OK");
  CDeviceEntry entry;
  ReadDeviceEntry(name, "", entry);
  for (const std::string& path : {listed[0].devicePath, std::string()}) {
    messages_.clear();
    EXPECT_FALSE(transfers_->TransferSerialUsb(entry, Rz240Choices(), {name, 0x60, "", path, "", ""}, false));
    EXPECT_EQ(messages_, std::vector<std::string>{kPowerMessage});
  }
}

// The last argument of the transfer and the third of the sequence builder are both true here,
// where the USB test passes false. The reset is the plain frame, without a request for an answer.
TEST_F(SettingTransfersTest, SerialPrinterGetsTheSequenceWithItsNewLine) {
  StartPrinter("serial");
  ASSERT_EQ(sim_.Control("serial-number 4711"), "OK");
  const std::string name = Seed("RZ240SER");
  CDeviceEntry entry;
  ReadDeviceEntry(name, "", entry);
  DialogChoices choices = Rz240Choices();
  choices.baudIndex = 0;
  choices.formatIndex = 0;
  ASSERT_EQ(sim_.Control("clear"), "OK");
  ASSERT_TRUE(transfers_->TransferSerialUsb(entry, choices, {name, 0x61, sim_.PortName(), "", "", ""}, true))
      << ::testing::PrintToString(messages_);
  EXPECT_EQ(Value(name, "PrinterSerialNo"), "4711");
  EXPECT_EQ(Value(name, "Port"), "COM1");
  EXPECT_EQ(sim_.ReceivedBytes(),
            Text(kSerialNumberRequest) + Text(kResetFrame) + Text(BuildRZ240Settings(entry, choices, true, false)));
}

// A model other than RZ240 gets its sequence from BuildOtherModelSettings, which also takes the
// model and the device name.
TEST_F(SettingTransfersTest, ParallelPrinterOfAnotherModel) {
  StartPrinter("parallel");
  const std::string name = Seed("KM730PAR");
  CDeviceEntry entry;
  ReadDeviceEntry(name, "", entry);
  DialogChoices choices;
  choices.columnsIndex = 3;
  ASSERT_EQ(sim_.Control("clear"), "OK");
  ASSERT_TRUE(transfers_->TransferParallel(entry, choices, {name, 0x02, sim_.PortName(), "", "", ""}))
      << ::testing::PrintToString(messages_);
  EXPECT_EQ(sim_.ReceivedBytes(), Text(kSerialNumberRequest) + Text(kResetFrame) +
                                      Text(BuildOtherModelSettings(entry, choices, Model::KM730, name, false, false)));
}

TEST_F(SettingTransfersTest, LanPrinterThroughTheLibraryAndItsBuzzer) {
  StartPrinter("lan");
  harness::LanRoute route(sim_.ControlPort());
  ASSERT_TRUE(route.IsValid());
  const std::string name = "RZ240LANPRT_" + route.Address();
  // The name must contain the route's address, so the entry is seeded under a name composed here,
  // and entries_ is told of it before it exists.
  entries_.Remember(name);
  ASSERT_TRUE(testing::SeedPrinterEntry(name, {{"IPAddress", route.Address()}}));
  CDeviceEntry entry;
  ReadDeviceEntry(name, route.Address(), entry);
  ASSERT_EQ(sim_.Control("clear"), "OK");
  ASSERT_TRUE(transfers_->TransferLan(entry, Rz240Choices(), {name, 0x63, "", "", route.Address(), "RZ240LANPRT_"}));
  EXPECT_EQ(sim_.ReceivedBytes(), Text(kSerialNumberRequest) + Text(kResetFrameWithAnswer) +
                                      Text(BuildRZ240Settings(entry, Rz240Choices(), false, false)));
  // No serial number was set on the simulator in this test, so only its presence is checked.
  EXPECT_TRUE(Value(name, "PrinterSerialNo"));

  // The transferred sequence ends user-setting mode and so restarts the printer. The buzzer test
  // has to wait until that is over, and the second clear keeps the first transfer's bytes out of
  // the comparison.
  ASSERT_TRUE(harness::WaitUntil([&] { return sim_.Query("status").find("restarting=0") != std::string::npos; }));
  ASSERT_EQ(sim_.Control("clear"), "OK");
  // The buzzer test asks for no serial number: the reset frame comes first, then the command.
  ASSERT_TRUE(transfers_->TestBuzzer(route.Address(), 9, 7));
  EXPECT_EQ(sim_.ReceivedBytes(), Text(kResetFrameWithAnswer) + Text(BuzzerCommand(9, 7)));
}

}  // namespace
}  // namespace rz::setup
