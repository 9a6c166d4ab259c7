// The control channel's commands and replies, against a printer in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "control_interpreter.h"
#include "test_support.h"

namespace rzsim {
namespace {

using test::Hex;
using test::PrinterBench;

// Runs the control channel's text lines through ControlInterpreter and checks both the reply and
// what happened to the printer. A reply is "OK", "OK" with a value, or "ERR" with a reason.
// PrinterBench stands for the host: Send passes bytes to the printer and returns what comes back,
// while Take collects what the printer has sent since. Tests that compare such bytes call Take
// first where earlier output could get mixed in.
struct SetCase {
  const char* line;
  std::function<bool(const Printer&)> holds;
};

TEST(Control, CommandsSetThePrinter) {
  const SetCase cases[] = {
      {"cover open", [](const Printer& p) { return p.CurrentConditions().coverOpen; }},
      {"paper near-end", [](const Printer& p) { return p.CurrentConditions().paper == PaperLevel::NearEnd; }},
      {"paper end", [](const Printer& p) { return p.CurrentConditions().paper == PaperLevel::End; }},
      {"power off", [](const Printer& p) { return !p.Powered(); }},
      {"usb unplugged", [](const Printer& p) { return !p.Plugged(); }},
      {"drawer open", [](const Printer& p) { return p.CurrentConditions().drawerOpen; }},
      {"cutter jam", [](const Printer& p) { return p.CurrentConditions().cutterJam; }},
      {"head hot", [](const Printer& p) { return p.CurrentConditions().headHot; }},
      {"online off", [](const Printer& p) { return !p.CurrentConditions().online; }},
      {"asb off", [](const Printer& p) { return !p.AutoStatusEnabled(); }},
      {"answers hold", [](const Printer& p) { return p.Answers().CurrentMode() == AnswerGate::Mode::Hold; }},
      {"answers delay 250", [](const Printer& p) { return p.Answers().Delay() == Milliseconds(250); }},
      {"input slow 20",
       [](const Printer& p) { return p.InputMode() == Printer::Input::Slow && p.InputPace() == Milliseconds(20); }},
      {"input stall", [](const Printer& p) { return p.InputMode() == Printer::Input::Stall; }},
      {"drawer-kick ignored", [](const Printer& p) { return !p.DrawerKickOpens(); }},
      {"serial-number XY000001", [](const Printer& p) { return p.Config().serialNumber == "XY000001"; }},
  };
  for (const auto& c : cases) {
    // A fresh printer for each case, so that one setting, such as power off, cannot influence the
    // next check.
    PrinterBench bench;
    ControlInterpreter control(bench.printer(), std::nullopt);
    EXPECT_EQ(control.Execute(c.line).line, "OK") << c.line;
    EXPECT_TRUE(c.holds(bench.printer())) << c.line;
  }
}

TEST(Control, MistakesAreRefused) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  // Besides unknown words, this covers a missing argument ("paper"), a surplus one ("power on
  // off"), a value that is no number and a pace of zero. "record" is refused because this
  // interpreter was given no folder.
  for (const char* line : {"", "bogus", "cover ajar", "paper", "answers delay soon", "input slow 0",
                           "power on off", "record"}) {
    // rfind with position 0 matches only at the very start, so the result is 0 for an "ERR " reply
    // and npos for anything else.
    EXPECT_EQ(control.Execute(line).line.rfind("ERR ", 0), 0u) << line;
  }
}

TEST(Control, QueriesReportThePrinter) {
  PrinterBench bench;
  Printer& p = bench.printer();
  ControlInterpreter control(p, std::nullopt);
  EXPECT_EQ(control.Execute("dsr").line, "OK 1");
  EXPECT_EQ(control.Execute("ping").line, "OK 1");
  EXPECT_EQ(control.Execute("usb-path").line, "OK -") << "not a USB printer";
  EXPECT_EQ(control.Execute("lpt-status").line, "OK busy=0 select=1 paper-out=0 error=0 ack=1");
  control.Execute("paper end");
  // Running out of paper turns over all five lines, not just paper-out.
  EXPECT_EQ(control.Execute("lpt-status").line, "OK busy=1 select=0 paper-out=1 error=1 ack=0");
  // The blanks on both sides make this match one whole field of the status line.
  EXPECT_NE(control.Execute("status").line.find(" paper=end "), std::string::npos);
  control.Execute("power off");
  EXPECT_EQ(control.Execute("dsr").line, "OK 0");
  EXPECT_EQ(control.Execute("ping").line, "OK 0");
}

TEST(Control, StoredSettingsAfterTheUserSettingMode) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  // Compared with the printer's own settings rather than a fixed number, so the test holds
  // whatever the default is.
  EXPECT_EQ(control.Execute("stored-value 117").line, "OK " + std::to_string(bench.printer().Settings().Value(117)));
  EXPECT_EQ(control.Execute("stored-layout").line, "OK " + bench.printer().Settings().PaperLayout());
  const std::string layout = "49;1000;30;0;-20;950;40;640;40;40;20;30;800;720;1000;30;-20;";
  // The length counts the function byte 0x31 as well as the text: 60 characters give 61, or 3D.
  // The high byte is fixed at zero, so a layout used here may have at most 254 characters.
  Bytes block = {0x1D, 0x28, 0x45, static_cast<std::uint8_t>(layout.size() + 1), 0x00, 0x31};
  block.insert(block.end(), layout.begin(), layout.end());
  // Function 1 with "IN" opens the user setting mode, and function 5 sets value 117 to 3A 00, low
  // byte first, which is 58. The mode is left with "OUT" only after the layout has been sent.
  bench.Send(Hex("1D 28 45 03 00 01 49 4E  1D 28 45 04 00 05 75 3A 00"));
  bench.Send(block);
  bench.Send(Hex("1D 28 45 04 00 02 4F 55 54"));
  EXPECT_EQ(control.Execute("stored-value 117").line, "OK 58");
  EXPECT_EQ(control.Execute("stored-layout").line, "OK " + layout);
  for (const char* line : {"stored-value", "stored-value x", "stored-value -1"}) {
    EXPECT_EQ(control.Execute(line).line.rfind("ERR ", 0), 0u) << line;
  }
}

TEST(Control, LanQueries) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  EXPECT_EQ(control.Execute("tcp-port").line, "OK 0") << "no TCP port";
  // The interpreter doesn't find out the port by itself; until it is told, it answers 0.
  control.SetTcpPort(40123);
  EXPECT_EQ(control.Execute("tcp-port").line, "OK 40123");
  EXPECT_EQ(control.Execute("mac").line, "OK 00:00:5E:00:53:01");
  EXPECT_EQ(control.Execute("device-id").line, "OK MFG:RZ;MDL:RZ240;CLS:PRINTER;");
  // The blank in "RZ 240" would split the value if the line were cut into words like other
  // commands.
  EXPECT_EQ(control.Execute("device-id MFG:RZ;MODEL:RZ 240;").line, "OK");
  EXPECT_EQ(control.Execute("device-id").line, "OK MFG:RZ;MODEL:RZ 240;") << "the rest of the line, blanks kept";
}

TEST(Control, CancelDropsWaitingInputAndCounts) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  // Stalled input keeps the bytes in the queue, so there is something for cancel to drop.
  control.Execute("input stall");
  bench.Send(Hex("'waiting' 0A 1D 76 30 00"));  // a raster command cut short
  EXPECT_GT(bench.printer().Queued(), 0u);
  EXPECT_EQ(control.Execute("cancel").line, "OK");
  EXPECT_EQ(bench.printer().Queued(), 0u);
  EXPECT_NE(control.Execute("status").line.find(" cancels=1"), std::string::npos);
  control.Execute("input normal");
  // Had the raster head survived, this 0A would be taken as the low byte of its width, and no LF
  // would be recorded.
  bench.Send(Hex("0A"));
  EXPECT_EQ(control.Execute("last-command").line, "OK LF") << "the half command was forgotten";
}

TEST(Control, UsbPathFollowsThePlug) {
  PrinterConfig config;
  // The interface has to be chosen before the bench builds its printer from the config.
  config.interface = Interface::Usb;
  PrinterBench bench(config);
  ControlInterpreter control(bench.printer(), std::nullopt);
  EXPECT_EQ(control.Execute("usb-path").line,
            "OK \\\\?\\usb#vid_2b9d&pid_7a08#AB123456#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
  control.Execute("usb unplugged");
  EXPECT_EQ(control.Execute("usb-path").line, "OK -");
}

TEST(Control, ReleaseSendsHeldAnswers) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  control.Execute("answers hold");
  // Nothing comes back from Send, since the answer is held; Take finds it after the release.
  EXPECT_EQ(bench.Send(Hex("10 04 01")), Bytes{});
  EXPECT_EQ(control.Execute("answers release").line, "OK");
  EXPECT_EQ(bench.Take(), Hex("16"));
}

// Only the process-id answer is kept back; a status answer passes.
TEST(Control, HoldingProcessIdsKeepsBackOnlyTheirAnswers) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  // Empties the output, so that the comparisons below see only the answers to these requests.
  bench.Take();
  EXPECT_EQ(control.Execute("answers hold process-id").line, "OK");
  EXPECT_EQ(bench.Send(Hex("1d 28 48 06 00 30 30 41 42 43 44")), Bytes{});
  // The status answer overtakes the process-id answer, which was asked for earlier and is still
  // held.
  EXPECT_EQ(bench.Send(Hex("10 04 01")), Hex("16"));
  EXPECT_EQ(control.Execute("answers release").line, "OK");
  EXPECT_EQ(bench.Take(), Hex("37 22 41 42 43 44 00"));
}

TEST(Control, EmitSendsTheGivenBytes) {
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  bench.Take();
  EXPECT_EQ(control.Execute("emit 14 00").line, "OK");
  EXPECT_EQ(bench.Take(), Hex("14 00"));
  // Bytes are given as two hex digits each: one digit, three digits and letters outside hex are
  // refused.
  for (const char* line : {"emit", "emit 1", "emit 100", "emit zz"}) {
    EXPECT_EQ(control.Execute(line).line.rfind("ERR ", 0), 0u) << line;
  }
}

TEST(Control, RecordCountsClearAndFiles) {
  PrinterBench bench;
  const std::string folder = test::TemporaryFolder("control");
  ControlInterpreter control(bench.printer(), folder);
  bench.Send(Hex("1B 40 'Total  12.00' 0A"));
  // ESC @ is 2 bytes, the text 12 and LF 1. They make three commands.
  EXPECT_EQ(control.Execute("received").line, "OK 15");
  EXPECT_EQ(control.Execute("commands").line, "OK 3");
  EXPECT_EQ(control.Execute("last-command").line, "OK LF");
  EXPECT_EQ(control.Execute("record data").line, "OK");
  for (const char* file : {"received.bin", "commands.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / file)) << file;
  }
  // Has to be checked before the plain "record" below, which writes the picture too.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "paper.png")) << "the data alone";
  EXPECT_EQ(control.Execute("record paper").line, "ERR usage: record [data]");
  EXPECT_EQ(control.Execute("record").line, "OK");
  for (const char* file : {"received.bin", "commands.txt", "paper.png"}) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / file)) << file;
  }
  EXPECT_EQ(control.Execute("clear").line, "OK");
  EXPECT_EQ(control.Execute("received").line, "OK 0");
  EXPECT_EQ(control.Execute("commands").line, "OK 0");
  bench.Send(Hex("0A"));
  // One line feed is 30 dots; without the new paper, the line printed earlier would add to the
  // height.
  EXPECT_EQ(bench.printer().GetPaper().Height(), 30) << "a cleared record starts a new paper";
  // Deleting the files first shows that quit writes them anew and creates the folder again.
  std::filesystem::remove_all(folder);
  const auto quit = control.Execute("quit");
  EXPECT_EQ(quit.line, "OK");
  // Besides the reply line, the result carries a flag that tells the caller to end.
  EXPECT_TRUE(quit.quit);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "paper.png")) << "quit writes the record";
}

}  // namespace
}  // namespace rzsim
