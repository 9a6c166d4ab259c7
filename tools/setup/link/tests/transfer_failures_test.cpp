// The paper layout's transfer and the setting transfers when the printer does not answer,
// answers late, refuses a stage or loses its power between the stages: over each interface, on
// a clock of the test's own, so that no wait takes real time.
#include <gtest/gtest.h>

#include "device_registry.h"
#include "entry_seeder.h"
#include "paper_layout_transfer.h"
#include "played_printer.h"
#include "routed_printer.h"
#include "setting_sequences.h"
#include "setting_transfers.h"
#include "setup_messages.h"

namespace rz::setup {
namespace {

using testing::PlayedPrinter;
using Bytes = std::vector<std::uint8_t>;

// What reaches the printer: the serial-number request, the reset frames, the three stages of
// the layout and a setting sequence.
enum Piece { kRequest, kReset, kResetWithAnswer, kType, kMeasure, kFull, kSequence };

// Used for the transfer and in Joined, so the expected stages carry the values that were sent.
const LayoutValues kValues{800, 30, 30};

// Turns a case's list of pieces into the one byte string the printer should have taken, in the
// order listed. The layout stages are built with "48", kValues and 592, which must stay equal to
// the arguments of Send in the layout test. sequence matters only for kSequence; the layout cases
// pass an empty one.
Bytes Joined(const std::vector<Piece>& pieces, const Bytes& sequence) {
  Bytes bytes;
  for (Piece piece : pieces) {
    Bytes part;
    switch (piece) {
      case kRequest: part = kSerialNumberRequest; break;
      case kReset: part = kResetFrame; break;
      case kResetWithAnswer: part = kResetFrameWithAnswer; break;
      case kType: part = LayoutTypeSequence("48"); break;
      case kMeasure: part = LayoutMeasureSequence(kValues); break;
      case kFull: part = LayoutFullSequence("48", kValues, 592); break;
      case kSequence: part = sequence; break;
    }
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  return bytes;
}

// One row of either table: the script to play, then the result, messages and bytes it must lead
// to. Messages and pieces are compared in full and in order, so an extra message or a repeated
// reset fails the row. With atLeastMs left at 0 the time check always holds.
struct Case {
  const char* what;
  Interface iface;
  PlayedPrinter::Script script;
  bool done;
  std::vector<std::string> messages;
  std::vector<Piece> received;
  std::uint64_t atLeastMs = 0;  // of the test's clock: the waits waited
};

// These two stand above the tables on purpose: the tables copy them, and objects in one source
// file are initialized from top to bottom.
const std::string kPower = kPowerMessage;
const std::string kPaper = kLoadPaper;

// A played printer of `script` behind a link of its own, and the messages shown.
struct PlayedLink {
  // The played printer is passed twice, once as the port seam and once as the port I/O, so status
  // queries and transfers meet the same state. The device id set here has to match the one in
  // kPlayedUsbPath for the printer to be found.
  explicit PlayedLink(const PlayedPrinter::Script& script) : printer(clock, script), link(printer, clock, printer) {
    link.SetUsbDeviceId("vid_3e51&pid_4c71");
  }
  // The function keeps a pointer to this PlayedLink, which must therefore stay in place and
  // outlive the transfer that shows messages through it.
  ShowMessageFn Show() {
    return [this](const std::string& text, UINT) { shown.push_back(text); };
  }
  // Declared first because the printer and the link take references to it; the members are
  // constructed in this order whatever the initializer list says.
  testing::TestClock clock;
  PlayedPrinter printer;
  SetupPrinterLink link;
  std::vector<std::string> shown;
};

// Fills in only the address that the interface needs: a port name for serial and parallel, a
// device path for USB, an IP address for LAN. The serial target also carries its line settings.
LayoutTarget TargetOf(Interface iface) {
  switch (iface) {
    case Interface::Serial: return {"VI66RUZU001PRT", testing::kPlayedPort, "", "115200,N,8,1,x", ""};
    case Interface::Parallel: return {"ZI66VIZA001PRT", "LPT7", "", "", ""};
    case Interface::Usb: return {"KM66DUSB001PRT", "", testing::kPlayedUsbPath, "", ""};
    case Interface::Lan: return {"VO66RUZAPRT_10.0.0.1", "", "", "", "10.0.0.1"};
  }
  return {};
}

// Writes count from the reset: 1 is the reset, 2 the paper type, 3 the measuring, 4 the full
// layout. Hence refusedWrite = 2 fails before the load-paper message, while 3 and 4 fail after it
// and show both messages. Restarts count differently: on serial and parallel the plain reset is
// restart 1 and the measuring restart 2, but on USB and LAN the answered reset causes none, so
// there the measuring is restart 1. A USB printer that gives no answer in time gets the plain
// reset as well, which is then restart 1.
const Case kLayoutCases[] = {
    // Serial: the reset and each stage wait for DSR to drop and to hold again, 40 s per phase.
    {"serial takes it", Interface::Serial, {}, true, {kPaper}, {kReset, kType, kMeasure, kFull}},
    {"serial never restarts", Interface::Serial, {.silentRestart = 1}, false, {kPower}, {kReset}, 40000},
    {"serial back after 39.9 s", Interface::Serial, {.restartMs = 39900}, true, {kPaper}, {kReset, kType, kMeasure, kFull}},
    {"serial back after 40.1 s", Interface::Serial, {.restartMs = 40100}, false, {kPower}, {kReset}},
    {"serial refuses the paper type", Interface::Serial, {.refusedWrite = 2}, false, {kPower}, {kReset}},
    {"serial refuses the full layout", Interface::Serial, {.refusedWrite = 4}, false, {kPaper, kPower}, {kReset, kType, kMeasure}},
    {"serial off after measuring", Interface::Serial, {.deadRestart = 2}, false, {kPaper, kPower}, {kReset, kType, kMeasure}},
    {"serial off after the full layout", Interface::Serial, {.deadRestart = 3}, false, {kPaper, kPower},
     {kReset, kType, kMeasure, kFull}},
    // Parallel: the ready status, 20 s per phase.
    {"parallel takes it", Interface::Parallel, {}, true, {kPaper}, {kReset, kType, kMeasure, kFull}},
    {"parallel never restarts", Interface::Parallel, {.silentRestart = 1}, false, {kPower}, {kReset}},
    {"parallel back after 19.9 s", Interface::Parallel, {.restartMs = 19900}, true, {kPaper},
     {kReset, kType, kMeasure, kFull}},
    {"parallel back after 20.1 s", Interface::Parallel, {.restartMs = 20100}, false, {kPower}, {kReset}},
    {"parallel refuses the measuring", Interface::Parallel, {.refusedWrite = 3}, false, {kPaper, kPower}, {kReset, kType}},
    {"parallel off after measuring", Interface::Parallel, {.deadRestart = 2}, false, {kPaper, kPower},
     {kReset, kType, kMeasure}},
    // USB: ';' '3' NUL within 5 s, else the plain reset and the printer's leave and return
    // (20 s per phase); each stage then waits for that return.
    {"usb takes it", Interface::Usb, {}, true, {kPaper}, {kResetWithAnswer, kType, kMeasure, kFull}},
    {"usb without reset answer restarts plainly", Interface::Usb, {.resetAnswerMs = std::nullopt}, true, {kPaper},
     {kResetWithAnswer, kReset, kType, kMeasure, kFull}},
    {"usb reset answer after 5.1 s is none", Interface::Usb, {.resetAnswerMs = 5100}, true, {kPaper},
     {kResetWithAnswer, kReset, kType, kMeasure, kFull}},
    {"usb without reset answer never leaves", Interface::Usb, {.resetAnswerMs = std::nullopt, .silentRestart = 1}, false, {kPower},
     {kResetWithAnswer, kReset}},
    {"usb back after 19.9 s", Interface::Usb, {.restartMs = 19900}, true, {kPaper},
     {kResetWithAnswer, kType, kMeasure, kFull}},
    // Polled every 200 ms: the leave is noticed at 0.2 s, the return phase timed from there.
    {"usb back after 20.5 s", Interface::Usb, {.restartMs = 20500}, false, {kPaper, kPower},
     {kResetWithAnswer, kType, kMeasure}},
    {"usb paper type write never completes", Interface::Usb, {.stalledWrite = 2}, false, {kPower},
     {kResetWithAnswer}, 12000},
    {"usb off after measuring", Interface::Usb, {.deadRestart = 1}, false, {kPaper, kPower},
     {kResetWithAnswer, kType, kMeasure}},
    // LAN: ';' '3' NUL within 5 s or "Printer setup failure."; each stage waits up to 20 s for
    // a status block.
    {"lan takes it", Interface::Lan, {}, true, {kPaper}, {kResetWithAnswer, kType, kMeasure, kFull}},
    {"lan without reset answer", Interface::Lan, {.resetAnswerMs = std::nullopt}, false, {kSetupFailure},
     {kResetWithAnswer}, 5000},
    {"lan reset answer after 4.9 s", Interface::Lan, {.resetAnswerMs = 4900}, true, {kPaper},
     {kResetWithAnswer, kType, kMeasure, kFull}},
    {"lan reset answer after 5.1 s", Interface::Lan, {.resetAnswerMs = 5100}, false, {kSetupFailure}, {kResetWithAnswer}},
    {"lan status block after 19.9 s", Interface::Lan, {.restartMs = 19900}, true, {kPaper},
     {kResetWithAnswer, kType, kMeasure, kFull}},
    {"lan status block after 20.1 s", Interface::Lan, {.restartMs = 20100}, false, {kPaper, kPower},
     {kResetWithAnswer, kType, kMeasure}},
    {"lan refuses the paper type", Interface::Lan, {.refusedWrite = 2}, false, {kPower}, {kResetWithAnswer}},
    {"lan off after measuring", Interface::Lan, {.deadRestart = 1}, false, {kPaper, kPower},
     {kResetWithAnswer, kType, kMeasure}},
};

// Each row gets a new PlayedLink, so its clock starts at 0 and its writes and restarts are counted
// afresh. The checks are EXPECT, so one failing row does not keep the others from running, and
// c.what names the row.
TEST(LayoutTransferFailures, MessageAndWhatReachedThePrinter) {
  for (const Case& c : kLayoutCases) {
    PlayedLink played(c.script);
    PaperLayoutTransfer transfer(played.link, played.Show());
    EXPECT_EQ(transfer.Send(TargetOf(c.iface), "48", kValues, 592), c.done) << c.what;
    EXPECT_EQ(played.shown, c.messages) << c.what;
    // Received holds only what the printer took, so a refused or stalled write must be missing
    // from the expected pieces.
    EXPECT_EQ(played.printer.Received(), Joined(c.received, {})) << c.what;
    // A lower bound only: it shows that a failing wait used its time and did not give up early.
    EXPECT_GE(played.clock.now, c.atLeastMs) << c.what;
  }
}

// Text, since the entry's fields hold strings. It limits the USB waits alone: the serial and
// parallel rows still accept a return after 19.9 s, which a limit of 10 s would refuse.
constexpr char kResetTimeoutMs[] = "10000";

// Write 1 is the serial-number request and write 2 the reset, so refusedWrite = 2 leaves only the
// request in what was received, and the transfer fails without a message. A stalled '3' frame
// costs at least 12000 ms before the plain frame is tried; if the printer then never leaves, the
// first phase adds its 10000 ms, which gives the 22000 of that row. The same missing answer that
// USB tolerates after 5000 ms ends a LAN transfer.
const Case kSettingCases[] = {
    // Serial and parallel: the ready line leaves and returns, 20 s per phase.
    {"serial", Interface::Serial, {}, true, {}, {kRequest, kReset, kSequence}},
    {"serial never restarts", Interface::Serial, {.silentRestart = 1}, false, {kPower}, {kRequest, kReset}, 20000},
    {"serial back after 19.9 s", Interface::Serial, {.restartMs = 19900}, true, {}, {kRequest, kReset, kSequence}, 19900},
    {"serial back after 20.1 s", Interface::Serial, {.restartMs = 20100}, false, {kPower}, {kRequest, kReset}, 20000},
    {"serial refuses the reset", Interface::Serial, {.refusedWrite = 2}, false, {}, {kRequest}},
    {"parallel", Interface::Parallel, {}, true, {}, {kRequest, kReset, kSequence}},
    {"parallel never restarts", Interface::Parallel, {.silentRestart = 1}, false, {kPower}, {kRequest, kReset}, 20000},
    {"parallel back after 19.9 s", Interface::Parallel, {.restartMs = 19900}, true, {}, {kRequest, kReset, kSequence}},
    {"parallel back after 20.1 s", Interface::Parallel, {.restartMs = 20100}, false, {kPower}, {kRequest, kReset}},
    // USB: a missing reset answer is no failure; a '3' frame (write 2) that never completes gives the
    // plain frame and the printer's leave and return, each phase within ResetTimeout.
    {"usb", Interface::Usb, {}, true, {}, {kRequest, kResetWithAnswer, kSequence}},
    {"usb without reset answer", Interface::Usb, {.resetAnswerMs = std::nullopt}, true, {},
     {kRequest, kResetWithAnswer, kSequence}, 5000},
    {"usb reset answer after 4.9 s", Interface::Usb, {.resetAnswerMs = 4900}, true, {},
     {kRequest, kResetWithAnswer, kSequence}, 4900},
    {"usb '3' frame stalls", Interface::Usb, {.stalledWrite = 2}, true, {}, {kRequest, kReset, kSequence}, 12000},
    {"usb '3' frame stalls, never leaves", Interface::Usb, {.silentRestart = 1, .stalledWrite = 2}, false, {kPower},
     {kRequest, kReset}, 22000},
    {"usb '3' frame stalls, back after 9.9 s", Interface::Usb, {.restartMs = 9900, .stalledWrite = 2}, true, {},
     {kRequest, kReset, kSequence}},
    {"usb '3' frame stalls, back after 10.1 s", Interface::Usb, {.restartMs = 10100, .stalledWrite = 2}, false, {kPower},
     {kRequest, kReset}},
    {"usb '3' frame stalls, power off", Interface::Usb, {.deadRestart = 1, .stalledWrite = 2}, false, {kPower},
     {kRequest, kReset}},
    // LAN: no ';' '3' NUL within 5 s fails without a message of its own.
    {"lan", Interface::Lan, {}, true, {}, {kRequest, kResetWithAnswer, kSequence}},
    {"lan without reset answer", Interface::Lan, {.resetAnswerMs = std::nullopt}, false, {}, {kRequest, kResetWithAnswer},
     5000},
    {"lan reset answer after 4.9 s", Interface::Lan, {.resetAnswerMs = 4900}, true, {},
     {kRequest, kResetWithAnswer, kSequence}},
    {"lan reset answer after 5.1 s", Interface::Lan, {.resetAnswerMs = 5100}, false, {}, {kRequest, kResetWithAnswer}},
};

// What a setting case needs for one interface: the prefix its registry entry is seeded under, the
// device code and the address. The target's device name and code are only placeholders until the
// test fills them in.
struct Device {
  const char* prefix;
  DeviceCode code;
  TransferTarget target;
};

// Parallel uses a KM730 and the other interfaces an RZ240, so the table runs through both sequence
// builders.
Device DeviceOf(Interface iface) {
  switch (iface) {
    case Interface::Serial:
      return {"RZ240SER", MakeDeviceCode(Model::RZ240, Interface::Serial), {"", 0, testing::kPlayedPort, "", "", ""}};
    case Interface::Parallel:
      return {"KM730PAR", MakeDeviceCode(Model::KM730, Interface::Parallel), {"", 0, "LPT7", "", "", ""}};
    case Interface::Usb:
      return {"RZ240USB", MakeDeviceCode(Model::RZ240, Interface::Usb), {"", 0, "", testing::kPlayedUsbPath, "", ""}};
    case Interface::Lan:
      return {"RZ240LAN", MakeDeviceCode(Model::RZ240, Interface::Lan), {"", 0, "", "", "10.0.0.1", "RZ240LANPRT_"}};
  }
  return {};
}

// Calls the transfer that belongs to the interface. Serial and USB share one method and differ in
// its last argument, which is true for serial.
bool Transfer(SettingTransfers& transfers, Interface iface, CDeviceEntry& entry, const TransferTarget& target) {
  // Default choices, matching the {} that the test passes to the sequence builders; a choice set
  // here would have to be set there too.
  const DialogChoices choices;
  switch (iface) {
    case Interface::Serial: return transfers.TransferSerialUsb(entry, choices, target, true);
    case Interface::Usb: return transfers.TransferSerialUsb(entry, choices, target, false);
    case Interface::Parallel: return transfers.TransferParallel(entry, choices, target);
    case Interface::Lan: return transfers.TransferLan(entry, choices, target);
  }
  return false;
}

TEST(SettingTransferFailures, ResetWaitsMessagesAndWhatReachedThePrinter) {
  // Lives outside the loop, so the entries seeded for all rows stay registered with one object
  // until the test ends.
  rz::testing::SeededEntries entries;
  for (const Case& c : kSettingCases) {
    Device device = DeviceOf(c.iface);
    // The name is known only once the entry has been seeded, and ReadDeviceEntry needs it, so the
    // target is completed first.
    device.target.deviceName = entries.Seed(device.prefix);
    device.target.code = device.code;
    CDeviceEntry entry;
    ReadDeviceEntry(device.target.deviceName, device.target.lanAddress, entry);
    // Set after reading, so that it replaces whatever ReadDeviceEntry put there and the USB rows
    // can rely on 10 s.
    entry[kResetTimeout] = kResetTimeoutMs;

    PlayedLink played(c.script);
    SettingTransfers transfers(played.link, played.Show());
    EXPECT_EQ(Transfer(transfers, c.iface, entry, device.target), c.done) << c.what;
    EXPECT_EQ(played.shown, c.messages) << c.what;
    const Model model = ModelOf(device.code);
    // Must agree with the flag that Transfer passes, since the expected RZ240 sequence is built
    // with it.
    const bool serial = c.iface == Interface::Serial;
    // Built only after the transfer, from the entry as the transfer left it; a sequence made
    // earlier could miss values changed by the pairing.
    const Bytes sequence = model == Model::RZ240
                               ? BuildRZ240Settings(entry, {}, serial, false)
                               : BuildOtherModelSettings(entry, {}, model, device.target.deviceName, false, false);
    EXPECT_EQ(played.printer.Received(), Joined(c.received, sequence)) << c.what;
    EXPECT_GE(played.clock.now, c.atLeastMs) << c.what;
    // Holds for the failing rows too: no script here disturbs write 1, so the request is answered
    // with the script's default serial number before anything goes wrong.
    EXPECT_EQ(entry[kPrinterSerialNo], "4711") << c.what << ": paired before the reset";
  }
}

}  // namespace
}  // namespace rz::setup
