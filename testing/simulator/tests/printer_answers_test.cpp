// What the printer sends back: status answers, automatic status, process-id and query answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "test_support.h"

namespace rzsim {
namespace {

using test::Hex;
using test::PrinterBench;

// Checks the bytes the printer sends back, through PrinterBench: Send returns the answers to the
// bytes given, Take what has come since, and Wait what arrives as the clock moves on by some
// milliseconds. Two paths are told apart throughout. DLE requests are answered at once, even with
// the cover open or the buffer full, whereas process-id requests wait their turn behind the data
// before them. State changes such as an opened cover add status blocks of their own, so tests
// often call Take before the answer they want to compare.
const Bytes kStatusRequests = Hex("10 04 01 10 04 02 10 04 03 10 04 04");
const Bytes kProcessId1 = Hex("1D 28 48 06 00 30 30 '0001'");

struct ConditionCase {
  const char* name;
  std::function<void(Printer&)> set;
  const char* realTime;    // answers to DLE EOT 1 to 4
  const char* autoStatus;  // the block sent when the condition arises
};

// Each row is one condition on an otherwise normal printer, whose answers are 16 12 12 12.
// Conditions that take the printer off line add 08 to the first byte of both answers, as in 16 to
// 1E and 14 to 1C; paper near end does not. An open drawer clears 04 instead: 16 becomes 12, and
// 14 becomes 10.
const ConditionCase kConditions[] = {
    {"cover open", [](Printer& p) { p.SetCover(true); }, "1E 56 12 12", "3C 00 00 0F"},
    {"paper near end", [](Printer& p) { p.SetPaper(PaperLevel::NearEnd); }, "16 12 12 1E", "14 00 03 0F"},
    {"paper end", [](Printer& p) { p.SetPaper(PaperLevel::End); }, "1E 72 12 7E", "1C 00 0F 0F"},
    {"drawer open", [](Printer& p) { p.SetDrawer(true); }, "12 12 12 12", "10 00 00 0F"},
    {"cutter jam", [](Printer& p) { p.SetCutterJam(true); }, "1E 52 1E 12", "1C 0C 00 0F"},
    {"head hot", [](Printer& p) { p.SetHeadHot(true); }, "1E 52 52 12", "1C 40 00 0F"},
    {"off line", [](Printer& p) { p.SetOnline(false); }, "1E 12 12 12", "1C 00 00 0F"},
};

TEST(PrinterStatus, RealTimeAnswersWithNothingWrong) {
  PrinterBench bench;
  EXPECT_EQ(bench.Send(kStatusRequests), Hex("16 12 12 12"));
  EXPECT_EQ(bench.Send(Hex("10 04 05")), Bytes{});  // no such request
}

TEST(PrinterStatus, EveryConditionShowsInRealTimeAnswersAndAutomaticStatus) {
  for (const auto& c : kConditions) {
    PrinterBench bench;
    c.set(bench.printer());
    // Takes the automatic block out first, or it would stand in front of the real-time answers
    // below.
    EXPECT_EQ(bench.Take(), Hex(c.autoStatus)) << c.name;
    const Bytes answers = bench.Send(kStatusRequests);
    EXPECT_EQ(answers, Hex(c.realTime)) << c.name;
    // These bits are the same in each real-time answer, whatever the condition: 7E & 93 is 12,
    // just as 16 & 93 is.
    for (const auto b : answers) EXPECT_EQ(b & 0x93, 0x12) << c.name;
  }
}

TEST(PrinterStatus, AutomaticStatusOnlyOnChangeAndOnlyWhileEnabled) {
  PrinterBench bench;
  bench.printer().SetCover(true);
  EXPECT_EQ(bench.Take(), Hex("3C 00 00 0F"));
  bench.printer().SetCover(true);
  EXPECT_EQ(bench.Take(), Bytes{}) << "no change, no block";
  bench.printer().SetCover(false);
  EXPECT_EQ(bench.Take(), Hex("14 00 00 0F"));

  EXPECT_EQ(bench.Send(Hex("1D 61 00")), Bytes{}) << "GS a 0 switches it off";
  bench.printer().SetDrawer(true);
  EXPECT_EQ(bench.Take(), Bytes{});
  // The drawer was opened while automatic status was off, and the block sent now shows it.
  EXPECT_EQ(bench.Send(Hex("1D 61 CF")), Hex("10 00 00 0F")) << "GS a n sends the status at once";
}

TEST(PrinterStatus, MemorySwitchDecidesAutomaticStatusAfterPowerOn) {
  PrinterBench bench;
  bench.printer().SetAutoStatus(false);
  bench.printer().SetDrawer(true);
  EXPECT_EQ(bench.Take(), Bytes{});
  // Switching on reports the present state at once, without waiting for a further change.
  bench.printer().SetAutoStatus(true);
  EXPECT_EQ(bench.Take(), Hex("10 00 00 0F"));
}

TEST(PrinterStatus, DrawerKickOpensTheDrawerUnlessTold) {
  PrinterBench bench;
  // Same command, but m=3 addresses the buzzer, so no status changes and no block is sent.
  EXPECT_EQ(bench.Send(Hex("1B 70 03 14 3C 02")), Bytes{}) << "the buzzer moves no drawer";
  EXPECT_EQ(bench.Send(Hex("1B 70 00 0A 28")), Hex("10 00 00 0F"));
  // The drawer must be closed again: if it stayed open, a kick would change nothing and the last
  // check would pass for the wrong reason.
  bench.printer().SetDrawer(false);
  bench.Take();
  bench.printer().SetDrawerKickOpens(false);
  EXPECT_EQ(bench.Send(Hex("1B 70 01 0A 28")), Bytes{});
}

TEST(ProcessId, AnsweredWithTheSameCharacters) {
  PrinterBench bench;
  EXPECT_EQ(bench.Send(Hex("'Total' 0A 1D 28 48 06 00 30 30 '001A'")), Hex("37 22 '001A' 00"));
  // Four blanks are a valid id and come back unaltered.
  EXPECT_EQ(bench.Send(Hex("1D 28 48 06 00 30 30 20 20 20 20")), Hex("37 22 20 20 20 20 00"));
}

TEST(ProcessId, AnsweredOnlyOnceTheDataBeforeItIsPrinted) {
  PrinterBench bench;
  // An open cover stops printing, so the job and the request at its end stay in the queue.
  bench.printer().SetCover(true);
  bench.Take();
  Bytes job = Hex("1B 40 'Receipt' 0A");
  Append(job, kProcessId1);
  EXPECT_EQ(bench.Send(job), Bytes{});
  EXPECT_GT(bench.printer().Queued(), 0u);
  EXPECT_EQ(bench.Send(kStatusRequests), Hex("1E 56 12 12")) << "real-time requests still answered";
  bench.printer().SetCover(false);
  // The status block comes first, since closing the cover is what lets the queued job run and
  // reach its request.
  EXPECT_EQ(bench.Take(), Hex("14 00 00 0F 37 22 '0001' 00"));
  EXPECT_EQ(bench.printer().Queued(), 0u);
}

TEST(ProcessId, ClearBuffersDropsWaitingData) {
  PrinterBench bench;
  bench.printer().SetPaper(PaperLevel::End);
  bench.Take();
  bench.Send(kProcessId1);
  // This works while the paper is out because it is a real-time command: it empties the queue and
  // confirms with 37 25 00.
  EXPECT_EQ(bench.Send(Hex("10 14 08 01 03 14 01 06 02 08")), Hex("37 25 00"));
  bench.printer().SetPaper(PaperLevel::Ok);
  EXPECT_EQ(bench.Take(), Hex("14 00 00 0F")) << "no process-id answer: the request was cleared";
}

TEST(Identity, ReadVariAndReadFixAnswers) {
  PrinterConfig config;
  config.serialNumber = "ZX000042";
  config.firmware = "010204";
  PrinterBench bench(config);
  EXPECT_EQ(bench.Send(Hex("1D 65 'READVARI'")), Hex("37 61 'ZX000042' 0D"));
  // The bare number from the config is wrapped in a longer text, whereas the full text set below
  // is sent as it stands.
  EXPECT_EQ(bench.Send(Hex("1D 65 'READFIX'")), Hex("37 60 'RZ240 Firmware Version (010204)' 00"));
  bench.printer().SetFirmware("Boot 1.0 Firmware Version 2.1 (020100)");
  EXPECT_EQ(bench.Send(Hex("1D 65 'READFIX'")), Hex("37 60 'Boot 1.0 Firmware Version 2.1 (020100)' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 49 43")), Hex("'_RZ240' 00"));
}

TEST(Identity, UserSettingQueries) {
  PrinterBench bench;
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 04 01")), Hex("37 21 '00000101' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 06 03")), Hex("37 27 '3' 1F '48' 00"));
  // The number arrives as the byte 7C but is answered in decimal digits, "124"; 1F separates it
  // from the value.
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 06 7C")), Hex("37 27 '124' 1F '1' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 28 45 02 00 0C 01")), Hex("37 33 '1' 1F '115200' 00"));
  const Bytes layout = bench.Send(Hex("1D 28 45 02 00 32 40"));
  // Also guards the iterator range below, which needs at least two bytes.
  ASSERT_GT(layout.size(), 14u);
  EXPECT_EQ(Bytes(layout.begin(), layout.begin() + 2), Hex("37 39"));
}

TEST(Answers, HoldReleaseNormalAndDelay) {
  PrinterBench bench;
  auto& gate = bench.printer().Answers();
  gate.Hold();
  EXPECT_EQ(bench.Send(Hex("10 04 01")), Bytes{});
  EXPECT_EQ(bench.Send(kProcessId1), Bytes{});
  // Release is given the present time, so the held answers are due immediately.
  gate.Release(bench.printer().Now());
  EXPECT_EQ(bench.Take(), Hex("16 37 22 '0001' 00")) << "held answers go out in order";

  gate.Hold();
  bench.Send(kProcessId1);
  // Unlike Release, Normal discards the held answer; the request after it is answered as usual.
  gate.Normal();
  EXPECT_EQ(bench.Wait(10), Bytes{}) << "normal drops what was held";
  EXPECT_EQ(bench.Send(Hex("10 04 01")), Hex("16"));

  gate.SetDelay(Milliseconds(100));
  EXPECT_EQ(bench.Send(Hex("10 04 02")), Bytes{});
  // The delay is exact to the millisecond: nothing after 99 ms, the answer at 100.
  EXPECT_EQ(bench.Wait(99), Bytes{});
  EXPECT_EQ(bench.Wait(1), Hex("12"));
}

TEST(Answers, StatusMessagesOfTheirOwnAreNotHeld) {
  PrinterBench bench;
  bench.printer().Answers().Hold();
  // Hold applies to answers; a block the printer sends of its own accord goes past the gate.
  bench.printer().SetCover(true);
  EXPECT_EQ(bench.Take(), Hex("3C 00 00 0F"));
}

TEST(FlowControl, SerialPrinterSendsXoffWhenItsBufferFillsAndXonWhenItDrains) {
  PrinterBench bench;
  Printer& p = bench.printer();
  p.SetInput(Printer::Input::Stall);
  EXPECT_EQ(bench.Send(Bytes(3000, 'a')), Bytes{});
  EXPECT_EQ(p.Room(), 4096u - 3000u);
  // The 100 bytes leave 996 free of 4096, and XOFF (13) is sent; with 1096 free it was not yet.
  EXPECT_EQ(bench.Send(Bytes(100, 'b')), Hex("13"));
  // Fills the buffer to the last byte. XOFF is not repeated.
  EXPECT_EQ(bench.Send(Bytes(996, 'c')), Bytes{});
  EXPECT_EQ(p.Room(), 0u);
  EXPECT_EQ(bench.Send(kStatusRequests), Hex("16 12 12 12")) << "real-time requests get through";
  p.SetInput(Printer::Input::Normal);
  // The letters themselves cause no answer, so XON (11) is all that comes back as the buffer
  // drains.
  EXPECT_EQ(bench.Take(), Hex("11"));
  EXPECT_EQ(p.Room(), 4096u);
}

TEST(FlowControl, OtherInterfacesOnlyStopTakingBytes) {
  PrinterConfig config;
  config.interface = Interface::Usb;
  PrinterBench bench(config);
  bench.printer().SetInput(Printer::Input::Stall);
  EXPECT_EQ(bench.Send(Bytes(4096, 'a')), Bytes{});
  EXPECT_EQ(bench.printer().Room(), 0u);
}

TEST(FlowControl, SlowPrinterWorksOffItsInputAtTheGivenPace) {
  PrinterBench bench;
  bench.printer().SetInput(Printer::Input::Slow, Milliseconds(10));  // 64 bytes per 10 ms
  // With the 11-byte request the job has 651 bytes. Ten steps of 64 take just the 640 letters, so
  // the request needs an eleventh, after the first loop has ended.
  Bytes job(640, 'x');
  Append(job, kProcessId1);
  EXPECT_EQ(bench.Send(job), Bytes{});
  Bytes answer;
  for (int ms = 0; ms < 100; ms += 10) Append(answer, bench.Wait(10));
  EXPECT_EQ(answer, Bytes{}) << "651 bytes take about 100 ms";
  for (int ms = 0; ms < 100; ms += 10) Append(answer, bench.Wait(10));
  EXPECT_EQ(answer, Hex("37 22 '0001' 00"));
  // Once the queue is worked off, no timed event may be left over.
  ASSERT_TRUE(bench.printer().NextEvent() == std::nullopt);
}

TEST(NvGraphics, DefineQueryListDeleteAndOverflow) {
  PrinterBench bench;
  const Bytes define = Hex("1D 38 4C 0D 00 00 00 30 43 30 'A1' 01 08 00 02 00 31 FF 81");
  EXPECT_EQ(bench.Send(define), Bytes{});
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 02 00 30 00")), Hex("37 30 '262144' 00"));
  // The 8 x 2-dot picture takes 2 bytes: 262144 - 2 = 262142.
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 02 00 30 03")), Hex("37 31 '262142' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 04 00 30 40 'KC'")), Hex("37 72 40 'A1' 00"));
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 04 00 30 42 'A1'")), Bytes{});
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 04 00 30 40 'KC'")), Hex("37 72 40 00"));

  // Room for one byte, while the picture needs two. The definition gets no error answer; the free
  // space stays at 1 and the record gains a note.
  bench.printer().Nv().SetCapacity(1);
  bench.Send(define);
  EXPECT_EQ(bench.Send(Hex("1D 28 4C 02 00 30 03")), Hex("37 31 '1' 00")) << "too big: not stored";
  const auto lines = bench.printer().GetRecord().Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# NV graphics memory full: definition ignored"), lines.end());
}

TEST(NvGraphics, LongKeyListComesInBlocksAfterEachAck) {
  PrinterBench bench;
  // Keys run from 30 20 to 58 20. At two bytes each, 40 of them fill a block of 80, so the 41st
  // needs a second one.
  for (int i = 0; i < 41; ++i) {
    GraphicImage image{8, 1, {{0xFF}}};
    bench.printer().Nv().Define({static_cast<std::uint8_t>(0x30 + i), 0x20}, image);
  }
  const Bytes first = bench.Send(Hex("1D 28 4C 04 00 30 40 'KC'"));
  ASSERT_EQ(first.size(), 3u + 80u + 1u);
  // 41 says that another block follows, 40 in the next answer that it is the last.
  EXPECT_EQ(first[2], 0x41);
  // The printer sends the rest only after this ACK (06); a further ACK brings nothing.
  EXPECT_EQ(bench.Send(Hex("06")), Hex("37 72 40 58 20 00"));
  EXPECT_EQ(bench.Send(Hex("06")), Bytes{});
  bench.Send(Hex("1D 28 4C 05 00 30 41 'CLR'"));
  EXPECT_TRUE(bench.printer().Nv().Keys().empty());
}

}  // namespace
}  // namespace rzsim
