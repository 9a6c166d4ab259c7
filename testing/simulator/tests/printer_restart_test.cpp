// Restarts: reset frames, user-setting mode, power and the USB link.
#include <gtest/gtest.h>

#include "control_interpreter.h"
#include "test_support.h"

namespace rzsim {
namespace {

using test::Hex;
using test::PrinterBench;

const Bytes kNotice = Hex("3B 31 00");
const Bytes kFirstStatus = Hex("14 00 00 0F");
const Bytes kStatusRequest = Hex("10 04 01");
// The two bytes after 1D 28 45 give the length, low byte first. Here 03 00 covers 01 'I' 'N', and
// in kLeaveSettings 04 00 covers 02 'O' 'U' 'T'. Change the length together with the payload.
const Bytes kEnterSettings = Hex("1D 28 45 03 00 01 'IN'");
const Bytes kLeaveSettings = Hex("1D 28 45 04 00 02 'OUT'");

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) Append(all, part);
  return all;
}

// The restart takes 500 ms on the bench's own clock: 499 ms bring nothing and one more brings both
// blocks. Three NULs before the frame must not keep it from being recognised.
TEST(Restart, ResetFrameWithOrWithoutLeadingNuls) {
  for (const char* frame : {"1B 3D 02 'RESET' 1B 3D 03", "00 00 00 1B 3D 02 'RESET' 1B 3D 03"}) {
    PrinterBench bench;
    Printer& p = bench.printer();
    EXPECT_EQ(bench.Send(Hex(frame)), Bytes{}) << frame;
    EXPECT_TRUE(p.Restarting());
    EXPECT_FALSE(p.Dsr());
    EXPECT_EQ(bench.Send(kStatusRequest), Bytes{}) << "bytes sent while it restarts are lost";
    EXPECT_EQ(bench.Wait(499), Bytes{});
    // The exact comparison also shows that the request sent during the restart was not kept for
    // later, as its answer 16 would appear here.
    EXPECT_EQ(bench.Wait(1), Concat({kNotice, kFirstStatus})) << "power-on notice, then the status";
    EXPECT_TRUE(p.Dsr());
    EXPECT_EQ(bench.Send(kStatusRequest), Hex("16"));
  }
}

// A number after the question makes the answer cover that many past milliseconds, so a line that
// was down for part of them counts as down even if it is up now. Without a number only the present
// state counts.
TEST(Restart, LinesAskedOverATimeShowARestartThatCameAndWent) {
  struct Case {
    const char* question;
    const char* answer;
  };
  const Case cases[] = {
      {"dsr", "OK 1"},
      {"dsr 200", "OK 0"},
      {"dsr 100", "OK 1"},
      {"lpt-status", "OK busy=0 select=1 paper-out=0 error=0 ack=1"},
      {"lpt-status 200", "OK busy=1 select=0 paper-out=0 error=0 ack=0"},
      {"lpt-status 100", "OK busy=0 select=1 paper-out=0 error=0 ack=1"},
      {"dsr x", "ERR usage: dsr [<ms>]"},
  };
  PrinterBench bench;
  ControlInterpreter control(bench.printer(), std::nullopt);
  // The window reaches back to before the bench switched its printer on, and that earlier time
  // does not count as a drop.
  EXPECT_EQ(control.Execute("dsr 60000").line, "OK 1") << "on since it was switched on";
  bench.Send(Hex("1B 3D 02 'RESET' 1B 3D 03"));
  EXPECT_EQ(control.Execute("dsr").line, "OK 0");
  // The clock stands at reset + 650 ms and the restart ended at + 500. Looking back 200 ms reaches
  // + 450, when the lines were still down, while 100 ms reaches only + 550.
  bench.Wait(650);  // ended 150 ms ago
  for (const Case& c : cases) EXPECT_EQ(control.Execute(c.question).line, c.answer) << c.question;
}

TEST(Restart, ResetForSettingsAnswersWithoutRestarting) {
  PrinterBench bench;
  EXPECT_EQ(bench.Send(Hex("1B 3D 02 'RESET3' 1B 3D 03")), Hex("3B 33 00"));
  EXPECT_FALSE(bench.printer().Restarting());
  EXPECT_TRUE(bench.printer().Dsr());
}

// What follows the frame in one write is dropped as data, yet a real-time request in it is still
// answered, because it is picked out on arrival. Sent in a later write during the restart, the
// same request gets no answer.
TEST(Restart, DataAfterTheResetFrameInTheSameWriteIsLost) {
  PrinterBench bench;
  EXPECT_EQ(bench.Send(Concat({Hex("1B 3D 02 'RESET' 1B 3D 03"), kStatusRequest})), Hex("16"))
      << "a real-time request is answered on arrival";
  PrinterConfig quick;
  // With no restart time the notice and status come back from the same Send, so an answer to the
  // read would show up beside them.
  quick.restartTime = Milliseconds(0);
  PrinterBench instant(quick);
  EXPECT_EQ(instant.Send(Hex("1B 3D 02 'RESET' 1B 3D 03 1D 65 'READVARI'")), Concat({kNotice, kFirstStatus}))
      << "the read that followed the frame is not answered";
}

TEST(UserSettings, LeavingTheModeStoresTheSettingsAndRestarts) {
  PrinterBench bench;
  Printer& p = bench.printer();
  // In the switch strings the character 2 leaves a bit as it is, so switch 1 changes only in its
  // last place. The density travels as a 16-bit two's complement number, low byte first: -6 is
  // FFFA, sent as FA FF.
  const Bytes sequence = Concat({kEnterSettings,
                                 Hex("1D 28 45 13 00 03 01 '22222220' 7F '22222222'"),  // notice off
                                 Hex("1D 28 45 07 00 05 03 2A 00 05 FA FF"),            // width 42, density -6
                                 Hex("1D 28 45 07 00 0B 01 '38400'"), kLeaveSettings});
  EXPECT_EQ(bench.Send(sequence), Bytes{});
  EXPECT_TRUE(p.Restarting());
  EXPECT_FALSE(p.Dsr()) << "DSR drops";
  EXPECT_EQ(bench.Wait(500), kFirstStatus) << "DSR rises; no notice: switch 1 says so now";
  EXPECT_TRUE(p.Dsr());
  EXPECT_EQ(p.Settings().Switch(1), "00000100");
  EXPECT_EQ(p.Settings().Switch(127), "00000111") << "'2' keeps every bit";
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 06 03")), Hex("37 27 '3' 1F '42' 00"));
  // The answer gives the stored density as an unsigned decimal: 65536 - 6 = 65530.
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 06 05")), Hex("37 27 '5' 1F '65530' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 0C 01")), Hex("37 33 '1' 1F '38400' 00"));
}

TEST(UserSettings, ChangesOutsideTheModeOrWithoutLeavingItAreNotStored) {
  PrinterBench bench;
  Printer& p = bench.printer();
  bench.Send(Hex("1D 28 45 04 00 05 03 2A 00"));
  EXPECT_EQ(p.Settings().Value(3), 48) << "outside the mode";
  // Inside the mode a change is only pending until OUT, so cutting the power here has to leave the
  // stored 48 in place.
  bench.Send(Concat({kEnterSettings, Hex("1D 28 45 04 00 05 03 2A 00")}));
  EXPECT_TRUE(p.InUserSettingMode());
  p.SetPower(false);
  p.SetPower(true);
  bench.Wait(500);
  EXPECT_FALSE(p.InUserSettingMode());
  EXPECT_EQ(p.Settings().Value(3), 48) << "power lost before OUT";
}

// A restart takes the printer off the bus until it is over, even when no setting was changed.
// Pulling the plug removes it at once, and plugging it in again needs no waiting time.
TEST(UsbLink, LeavesAndRejoinsOnRestartAndFollowsThePlug) {
  PrinterConfig config;
  config.interface = Interface::Usb;
  config.serialNumber = "QQ000007";
  PrinterBench bench(config);
  Printer& p = bench.printer();
  EXPECT_TRUE(p.LinkPresent());
  bench.Send(Concat({kEnterSettings, kLeaveSettings}));
  EXPECT_FALSE(p.LinkPresent());
  bench.Wait(500);
  EXPECT_TRUE(p.LinkPresent());
  p.SetPlugged(false);
  EXPECT_FALSE(p.LinkPresent());
  EXPECT_FALSE(p.Pingable());
  p.SetPlugged(true);
  EXPECT_TRUE(p.LinkPresent());
  EXPECT_EQ(p.UsbDevicePath(), "\\\\?\\usb#vid_2b9d&pid_7a08#QQ000007#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
}

TEST(Power, OffLosesEverythingAndOnAnnouncesItself) {
  PrinterBench bench;
  Printer& p = bench.printer();
  p.SetCover(true);
  // Throws away the status block that opening the cover caused, so that later comparisons see only
  // new output.
  bench.Take();
  // With the cover open this request stays unanswered. Had it survived the power cut, its answer
  // 37 22 '0001' 00 would follow the status after power-on.
  bench.Send(Hex("1D 28 48 06 00 30 30 '0001'"));
  p.SetPower(false);
  EXPECT_FALSE(p.Pingable());
  EXPECT_FALSE(p.Dsr());
  EXPECT_EQ(bench.Send(kStatusRequest), Bytes{});
  p.SetCover(false);
  EXPECT_EQ(bench.Take(), Bytes{}) << "no status from a printer that is off";
  p.SetPower(true);
  EXPECT_EQ(bench.Wait(500), Concat({kNotice, kFirstStatus})) << "the waiting request was lost";
  EXPECT_TRUE(p.Pingable());
}

TEST(Power, LanPrinterAlwaysSendsItsNotice) {
  PrinterConfig config;
  config.interface = Interface::Lan;
  PrinterBench bench(config);
  // Clears the last place of switch 1, which silences the notice in the settings test above. On a
  // LAN printer the notice comes all the same.
  bench.printer().Settings().ChangeSwitch(1, "22222220");
  bench.printer().Restart();
  EXPECT_EQ(bench.Wait(500), Concat({kNotice, kFirstStatus}));
}

}  // namespace
}  // namespace rzsim
