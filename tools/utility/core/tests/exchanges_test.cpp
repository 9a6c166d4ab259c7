/*
 * Runs the printer exchanges against a scripted printer that maps the exact bytes of a query to
 * prepared answers and records what was written. The tests read settings into a record, turn a
 * record back into commands, and follow the status, NV graphics and model name queries to their
 * result codes. Two codes recur: -9 when no answer comes and -12 when the answer has the wrong
 * form. Because answers are found by the query's bytes, a changed query byte shows up as a missing
 * answer, not only as a failed comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchanges.h"
#include "printer_form.h"
#include "scripted_printer.h"
#include "user_setting_commands.h"

namespace rz::utility {
namespace {

using testing::ScriptedPrinter;

Bytes B(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Answer to a memory switch query: the header 37 21, one character per switch bit, and a closing
// NUL.
Bytes SwitchAnswer(const std::string& characters) {
  Bytes answer{0x37, 0x21};
  for (char c : characters) answer.push_back(static_cast<uint8_t>(c));
  answer.push_back(0);
  return answer;
}
// Answer that repeats the number it was asked for in decimal, then 1F, then the value.
// FieldAnswer(0x27, 3, "42") gives 37 27 33 1F 34 32 00.
Bytes FieldAnswer(uint8_t header, int number, const std::string& field) {
  Bytes answer{0x37, header};
  for (char c : std::to_string(number)) answer.push_back(static_cast<uint8_t>(c));
  answer.push_back(0x1F);
  for (char c : field) answer.push_back(static_cast<uint8_t>(c));
  answer.push_back(0);
  return answer;
}

// A printer whose settings answer as `settings` were stored in it.
struct SettingsPrinter : ScriptedPrinter {
  // These helpers replace the whole answer stored for a query, so a test can call one again after
  // construction to change a single default.
  void Switch(uint8_t n, const std::string& chars) { answers[usersetting::QueryMemorySwitch(n)] = {SwitchAnswer(chars)}; }
  void Value(uint8_t n, const std::string& v) { answers[usersetting::QueryCustomValue(n)] = {FieldAnswer(0x27, n, v)}; }
  void Serial(uint8_t n, const std::string& v) {
    answers[usersetting::QuerySerialSetting(static_cast<usersetting::SerialSetting>(n))] = {FieldAnswer(0x33, n, v)};
  }
  // A complete set of valid answers. The failure cases rely on that: each spoils one answer, so
  // the code returned can be traced to it.
  SettingsPrinter() {
    Switch(1, "10011011");
    Switch(2, "00000000");
    Switch(8, "10000000");
    Switch(125, "11111111");
    Switch(126, "11011000");
    Switch(127, "00000000");
    Value(1, "2");
    Value(3, "42");
    Value(5, "65532");
    Value(6, "5");
    Value(123, "3");
    Value(124, "3");
    Value(125, "5");
    Value(126, "0");
    Serial(1, "9600");
    Serial(2, "1");
    Serial(3, "1");
    Serial(4, "8");
  }
};

TEST(ExchangesTest, SettingsReadStoresWhatThePrinterReports) {
  SettingsPrinter printer;
  const SettingsOffer offer = OfferFor(SalesRegion::Oversea, false, 1);
  const PrinterSettingsRecord current = DefaultSettings(SalesRegion::Oversea, false);
  PrinterSettingsRecord readBack;
  ASSERT_EQ(QuerySettingItems(printer, current, offer, readBack), 0);
  EXPECT_EQ(printer.written.front(), B({0x1B, 0x40}));
  // The record holds choice numbers, not the raw answers: the paper width answer 42 is stored as 1
  // and the rate 9600 as 2.
  const std::pair<Setting, int> expected[] = {
      {kPowerOnNotice, 0}, {kReceiveBuffer, 0}, {kBusyCondition, 1}, {kReceiveError, 1}, {kAutoLineFeed, 0},
      {kDsrReset, 1},      {kInitReset, 0},     {kUsbSoftReset, 1},  {kCoverOpenError, 1}, {kErrorRecovery, 1},
      {kBatchComIf, 1},    {kBatchOtherIf, 0},  {kSerialNumberReply, 0}, {kAsb, 1},      {kFontB, 1},
      {kNvMemorySplit, 2}, {kPaperWidth, 1},    {kPrintDensity, 1},  {kPrintSpeed, 4},  {kLanguageSpec, 3},
      {kErrorAlert, 2},    {kBuzzerPattern, 4}, {kBuzzerRepetition, 0}, {kBaudRate, 2}, {kHandshake, 1},
      {kLineFormat, 4},    {kUsbClass, 1},      {kCutAtCoverClose, 1}, {kPneDetect, 1}};
  for (const auto& [setting, value] : expected) EXPECT_EQ(readBack[setting], value) << setting;
  EXPECT_EQ(readBack.ModelName(), "RZ240");

  // Sent back, the read settings give the characters the printer reported where they carry one.
  const std::pair<uint8_t, std::string> switches[] = {{1, "10211011"}, {126, "22021000"}, {127, "22222000"}};
  // A '2' stands where the record carries no setting, so switch 1, reported as 10011011, goes out
  // as 10211011.
  for (const auto& [number, text] : switches) {
    std::string sent;
    for (auto bit : SwitchOf(number, readBack, offer).bits) sent += static_cast<char>(bit);
    EXPECT_EQ(sent, text) << +number;
  }
}

TEST(ExchangesTest, SettingsReadFailuresCarryPageKindAndPosition) {
  const SettingsOffer offer = OfferFor(SalesRegion::Oversea, false, 2);
  const PrinterSettingsRecord current = DefaultSettings(SalesRegion::Oversea, false);
  struct Case {
    const char* what;
    std::function<void(SettingsPrinter&)> change;
    // Sum of page flag, failure kind and position. 0x4040000 + 3 is page 0x4000000, kind 0x40000
    // and position 3, which counts from 0 and so means setting 4.
    int code;
  };
  // The kinds seen here are 0x40000 for a value that is no valid choice, 0x20000 for a malformed
  // answer or one that echoes another number, and 0x8000 for no answer. Silence on switch 1 gives
  // the plain -9 instead of a page code. Parity and data bits are judged together as one line
  // format, which is why 7 bits without parity fails at position 1.
  const Case cases[] = {
      {"no answer to switch 1", [](SettingsPrinter& p) { p.answers.erase(usersetting::QueryMemorySwitch(1)); }, -9},
      {"bad character for setting 4", [](SettingsPrinter& p) { p.Switch(1, "1001x011"); }, 0x4040000 + 3},
      {"uncarried characters are not looked at", [](SettingsPrinter& p) { p.Switch(1, "10x11011"); }, 0},
      {"paper width 35", [](SettingsPrinter& p) { p.Value(3, "35"); }, 0},
      {"paper width 50", [](SettingsPrinter& p) { p.Value(3, "50"); }, 0x1040000},
      {"7 bits after parity none", [](SettingsPrinter& p) { p.Serial(2, "0"), p.Serial(4, "7"); }, 0x440001},
      {"no answer to switch 2", [](SettingsPrinter& p) { p.answers.erase(usersetting::QueryMemorySwitch(2)); },
       0x4008000},
      {"value 5 malformed", [](SettingsPrinter& p) { p.answers[usersetting::QueryCustomValue(5)] = {Text("7'5")}; },
       0x1020000},
      {"value echo differs", [](SettingsPrinter& p) {
         p.answers[usersetting::QueryCustomValue(6)] = {FieldAnswer(0x27, 7, "5")}; }, 0x1020000},
      {"PNE detect character", [](SettingsPrinter& p) { p.Switch(126, "110110x0"); }, 0x800000 + 0x40000 + 5},
      {"USB class character", [](SettingsPrinter& p) { p.Switch(126, "11x11000"); }, 0x440003},
      {"baud not a rate", [](SettingsPrinter& p) { p.Serial(1, "1200"); }, 0x440000},
  };
  for (const Case& c : cases) {
    // A fresh printer for each case keeps one case's change from reaching the next.
    SettingsPrinter printer;
    c.change(printer);
    PrinterSettingsRecord readBack;
    EXPECT_EQ(QuerySettingItems(printer, current, offer, readBack), c.code) << c.what;
  }
  SettingsPrinter printer;
  // Writes count from 0: ESC @, the switch 1 query, then this one. A failed write has its own
  // kind, 0x10000, where silence on the same query gives 0x8000.
  printer.failWriteAt = 2;  // the switch 2 query
  PrinterSettingsRecord readBack;
  EXPECT_EQ(QuerySettingItems(printer, current, offer, readBack), 0x4010000);
}

TEST(ExchangesTest, OffersDecideWhichValuesAreAskedAndWhichAreKept) {
  SettingsPrinter printer;
  const SettingsOffer offer = OfferFor(SalesRegion::Japan, false, 2);  // no buzzer, no language region
  PrinterSettingsRecord current = DefaultSettings(SalesRegion::Japan, false);
  // These differ from what the printer would answer, so finding 3 and 2 afterwards proves they
  // were kept from the current record. The PNE length is not kept: it comes back as 0.
  current[kBuzzerPattern] = 3, current[kLanguageSpec] = 2, current[kPneLength] = 2;
  PrinterSettingsRecord readBack;
  ASSERT_EQ(QuerySettingItems(printer, current, offer, readBack), 0);
  EXPECT_EQ(readBack[kBuzzerPattern], 3);
  EXPECT_EQ(readBack[kLanguageSpec], 2);
  EXPECT_EQ(readBack[kPneLength], 0);
  // The printer has answers ready for both values, so only the list of writes can show that they
  // were not asked for.
  for (const Bytes& w : printer.written) {
    EXPECT_NE(w, usersetting::QueryCustomValue(125));
    EXPECT_NE(w, usersetting::QueryCustomValue(123));
  }
}

TEST(ExchangesTest, SettingsSendBeginsWithThePrefixAndOrdersItsRecords) {
  const PrinterSettingsRecord record = DefaultSettings(SalesRegion::Oversea, false);
  const SettingsOffer offer = OfferFor(SalesRegion::Oversea, false, 1);
  const Bytes on = SettingsSendBuffer(1, true, record, offer, false);
  // The first five bytes are the error-auto prefix, then come ESC @ and the GS ( E function 1 with
  // "IN" that enters user setting mode. With the switch off the buffer starts at ESC @.
  const Bytes start = B({0x1D, 0x65, 0x75, 0x45, 0x00, 0x1B, 0x40, 0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E});
  ASSERT_GE(on.size(), start.size());
  EXPECT_EQ(Bytes(on.begin(), on.begin() + start.size()), start);
  const Bytes off = SettingsSendBuffer(1, false, record, offer, false);
  EXPECT_EQ(Bytes(off.begin(), off.begin() + 4), B({0x1B, 0x40, 0x1D, 0x28}));
  EXPECT_LE(on.size(), 256u);

  // Gives the offset of the part, or the buffer's size when it is absent.
  auto find = [&](const Bytes& part) { return std::search(on.begin(), on.end(), part.begin(), part.end()) - on.begin(); };
  const auto language = find(B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 123, 0, 0}));
  const auto buzzer = find(B({0x1D, 0x28, 0x45, 0x07, 0x00, 0x05, 125, 2, 0, 126, 3, 0}));
  EXPECT_LT(language, buzzer);
  // An absent part would have the buffer's size as its offset. With the buzzer below that size,
  // and the language and the values each before the next, all three are known to be present.
  EXPECT_LT(buzzer, static_cast<long>(on.size()));
  // The length 0x10 counts the function byte 5 and five groups of number, low byte and high byte:
  // 1 + 5 * 3 = 16.
  const auto values = find(B({0x1D, 0x28, 0x45, 0x10, 0x00, 0x05, 1, 4, 0, 3, 48, 0, 5, 0, 0, 6, 9, 0, 124, 1, 0}));
  EXPECT_LT(values, language);
  // 8 data bits in the port's settings: parity before data bits; 7: the other way round.
  const Bytes parity = B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x0B, 0x02, '0'});
  const Bytes dataBits = B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x0B, 0x04, '8'});
  EXPECT_LT(find(parity), find(dataBits));
  const Bytes seven = SettingsSendBuffer(1, true, record, offer, true);
  auto findIn = [](const Bytes& in, const Bytes& part) { return std::search(in.begin(), in.end(), part.begin(), part.end()) - in.begin(); };
  EXPECT_GT(findIn(seven, parity), findIn(seven, dataBits));
  // Kind 3 carries no settings at all, only ESC @ and the GS ( A test print.
  EXPECT_EQ(SettingsSendBuffer(3, false, record, offer, false), B({0x1B, 0x40, 0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}));
}

TEST(ExchangesTest, StatusChainAsksOnlyAsFarAsNeeded) {
  struct Case {
    std::vector<uint8_t> statuses;  // answers to DLE EOT 1..4
    int result;
    size_t queries;
  };
  // 0x12 reports the printer online and ends the chain after one query. 0x1A has the offline bit
  // 0x08 set, so the cause is looked for in the next statuses, and the first one found ends the
  // chain: 0x04 in status 2, cover open, gives -32 after two queries. In status 4 both paper end
  // bits give -33, but 0x20 alone gives -35.
  const Case cases[] = {{{0x12}, 0, 1},
                        {{0x1A, 0x04}, -32, 2},
                        {{0x1A, 0x00, 0x08}, -34, 3},
                        {{0x1A, 0x00, 0x00, 0x60}, -33, 4},
                        {{0x1A, 0x00, 0x00, 0x20}, -35, 4}};
  for (const Case& c : cases) {
    ScriptedPrinter printer;
    for (size_t i = 0; i < c.statuses.size(); ++i) {
      printer.answers[B({0x10, 0x04, static_cast<uint8_t>(i + 1)})] = {B({c.statuses[i]})};
    }
    EXPECT_EQ(QueryPrinter(2, printer), c.result);
    EXPECT_EQ(printer.written.size(), c.queries);
  }
  ScriptedPrinter reset;
  EXPECT_EQ(QueryPrinter(0, reset), -9);
  // Now an answer does arrive, but not the one the reset query waits for, so the result moves from
  // -9 to -12.
  reset.answers[B({0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03})] = {B({0x3B, 0x34, 0x00})};
  EXPECT_EQ(QueryPrinter(0, reset), -12);
}

// The third byte is 0x40 on the last block and 0x41 when more follow. Keys are byte pairs: the
// first byte runs through 90 values from `first`, then the second goes up by one, so keys within a
// block stay distinct. KeyBlock(true, 2, 0x70) holds 70 20 71 20.
Bytes KeyBlock(bool last, int keys, uint8_t first = 0x20) {
  Bytes block{0x37, 0x72, static_cast<uint8_t>(last ? 0x40 : 0x41)};
  for (int i = 0; i < keys; ++i) {
    block.push_back(static_cast<uint8_t>(first + i % 90));
    block.push_back(static_cast<uint8_t>(0x20 + i / 90));
  }
  block.push_back(0);
  return block;
}

TEST(ExchangesTest, NvGraphicsQueriesReadCapacityRemainingAndKeys) {
  const Bytes capacity = B({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x00});
  const Bytes remaining = B({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x03});
  const Bytes list = B({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43});
  // The first block answers the list query itself. The others are queued under ACK (06), the byte
  // the reader sends to ask for the next block.
  auto printer = [&](std::vector<Bytes> blocks) {
    ScriptedPrinter p;
    // The two characters 70 are the header and the digits after them the size, 393216 bytes, which
    // is 384 KB. The remaining size below has the header 71.
    p.answers[capacity] = {Text("70393216") };
    p.answers[capacity].front().push_back(0);
    p.answers[remaining] = {Text("71393000")};
    p.answers[list] = {blocks.front()};
    blocks.erase(blocks.begin());
    if (!blocks.empty()) p.answers[B({0x06})] = blocks;
    return p;
  };
  {
    ScriptedPrinter p = printer({KeyBlock(false, 40), KeyBlock(true, 2, 0x70)});
    NvGraphicsInfo info;
    ASSERT_EQ(QueryNvGraphics(p, true, info), 0);
    EXPECT_EQ(info.capacity, 393216u);
    EXPECT_EQ(info.remaining, 393000u);
    ASSERT_EQ(info.keys.size(), 42u);
    EXPECT_EQ(info.keys.front(), 0x2020);
    // A key keeps its first byte in the low half: the last pair, 71 20, reads as 0x2071.
    EXPECT_EQ(info.keys.back(), 0x2071);
    EXPECT_TRUE(info.registeredSizeKnown);
    EXPECT_EQ(p.written.front(), ErrorAutoPrefix());
    EXPECT_EQ(p.written.back(), B({0x06}));
  }
  {
    // Seven blocks of 40 keys make 280, more than the 255 the result may hold, so the query ends
    // with -24 and the registered size stays unknown.
    std::vector<Bytes> blocks(7, KeyBlock(false, 40));
    blocks.push_back(KeyBlock(true, 0));
    ScriptedPrinter p = printer(blocks);  // 280 keys
    NvGraphicsInfo info;
    EXPECT_EQ(QueryNvGraphics(p, false, info), -24);
    EXPECT_LE(info.keys.size(), 255u);
    EXPECT_FALSE(info.registeredSizeKnown);
  }
  const std::vector<Bytes> bad[] = {{KeyBlock(false, 0)},                       // "more" with no key
                                    {B({0x37, 0x72, 0x40, 0x20, 0x00})},        // odd key bytes
                                    {B({0x37, 0x72, 0x40, 0x19, 0x20, 0x00})},  // byte below 20
                                    {B({0x37, 0x73, 0x40, 0x00})}};
  for (const auto& blocks : bad) {
    ScriptedPrinter p = printer(blocks);
    NvGraphicsInfo info;
    EXPECT_EQ(QueryNvGraphics(p, false, info), -12);
  }
  // FF FF in a later block counts as no key and not as an error, so the query succeeds with the
  // one key already read.
  ScriptedPrinter emptyLater = printer({KeyBlock(false, 1), B({0x37, 0x72, 0x40, 0xFF, 0xFF, 0x00})});
  NvGraphicsInfo info;
  EXPECT_EQ(QueryNvGraphics(emptyLater, false, info), 0);
  EXPECT_EQ(info.keys.size(), 1u);
}

TEST(ExchangesTest, ModelCheckWantsTheNameWithItsNul) {
  const Bytes query = B({0x1D, 0x49, 0x43});
  ScriptedPrinter good;
  // The answer must be '_', the name and a NUL. The same text without the NUL gives -12 below, so
  // a cut-off answer is not taken for the model.
  good.answers[query] = {B({'_', 'R', 'Z', '2', '4', '0', 0})};
  EXPECT_EQ(QueryModelName(good, "RZ240"), 0);
  ScriptedPrinter noNul;
  noNul.answers[query] = {Text("_RZ240")};
  EXPECT_EQ(QueryModelName(noNul, "RZ240"), -12);
  ScriptedPrinter silent;
  EXPECT_EQ(QueryModelName(silent, "RZ240"), -9);
}

TEST(ExchangesTest, CommandsAndWaits) {
  EXPECT_EQ(BuzzerCheckCommand(0, 3), B({0x1B, 0x70, 0x03, 20, 60, 3}));
  // Three repetitions take 360, so 120 each, and none take 0. The wait after data of kind 4 comes
  // to the same 360, while kind 12 waits 1500 only when the flag is set.
  EXPECT_EQ(BuzzerCheckDuration(0, 3), 360u);
  EXPECT_EQ(BuzzerCheckDuration(2, 0), 0u);
  EXPECT_EQ(WaitAfterData(4, true, 0, 3), 360u);
  EXPECT_EQ(WaitAfterData(12, true, 0, 0), 1500u);
  EXPECT_EQ(WaitAfterData(12, false, 0, 0), 0u);
  EXPECT_EQ(WaitAfterData(1, true, 0, 0), 0u);
  EXPECT_EQ(FinalWait(6), 5000u);
  EXPECT_EQ(DeleteAllLogosCommand(false).size(), 22u);
  // The key 0x2120 goes out low byte first, as 20 21, matching the way keys are read from the
  // list.
  EXPECT_EQ(DeleteLogoCommand(true, 0x2120), B({0x1D, 0x65, 0x75, 0x45, 0x00, 0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30,
                                                0x42, 0x20, 0x21}));
  // The caption stands between 1C 43 01 and 1C 43 00 and ends with a line feed. The logo follows:
  // the length 6 covers 30 45, the key 20 21 and the two scale bytes 01 01.
  const Bytes print = PrintLogoCommand(false, 0x2120, Text("Logo2120"), true, true, false);
  const Bytes expected = B({0x1B, 0x40, 0x1D, 0x65, 0x75, 0x43, 0x01, 0x1C, 0x43, 0x01, 'L', 'o', 'g', 'o', '2', '1',
                            '2', '0', 0x1C, 0x43, 0x00, 0x0A, 0x1D, 0x65, 0x75, 0x43, 0x02, 0x1D, 0x28, 0x4C, 0x06,
                            0x00, 0x30, 0x45, 0x20, 0x21, 0x01, 0x01, 0x1D, 0x65, 0x75, 0x43, 0x01, 0x0A});
  EXPECT_EQ(print, expected);
}

}  // namespace
}  // namespace rz::utility
