/*
 * Feeds byte sequences to the parser and compares what reaches the sink with one line of text. The
 * sink puts finished answers and single bytes into the same log, so their order is checked along
 * with their content. A table covers the grammar with a new parser for each case; the tests after
 * it cover the receive option, silence on the line and the idle state between messages.
 */
#include "opos/link/answer_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes each answer as one short line, so a case states what it expects as text.
class RecordingSink final : public AnswerSink {
 public:
  void OnDirectIO(std::uint8_t byte) override { Add("io:" + Hex(byte)); }
  // A process-id answer whose four digits are blank arrives without an id and is logged as "sync".
  void OnProcessIdAnswer(std::optional<std::int32_t> id) override {
    Add(id ? "done:" + std::to_string(*id) : std::string("sync"));
  }
  void OnStatusBlock(const StatusBlock& block) override {
    Add("asb:" + Hex(block[0]) + Hex(block[1]) + Hex(block[2]) + Hex(block[3]));
  }
  // Text is gathered outside the log until its end, so an answer dropped halfway leaves no entry.
  // Starting again overwrites what the dropped one had gathered.
  void OnTextStart(TextAnswer kind) override { text[static_cast<int>(kind)] = "<"; }
  void OnTextByte(TextAnswer kind, std::uint8_t byte) override { text[static_cast<int>(kind)] += static_cast<char>(byte); }
  void OnTextEnd(TextAnswer kind) override {
    // Indexed by the enum value, so the order must match TextAnswer, as must the three slots of
    // `text`.
    static const char* const kNames[] = {"nv", "fw", "sn"};
    Add(std::string(kNames[static_cast<int>(kind)]) + text[static_cast<int>(kind)] + ">");
  }

  std::string log;
  std::string text[3];

 private:
  static std::string Hex(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 15]};
  }
  void Add(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct GrammarCase {
  const char* name;
  Bytes input;
  const char* expected;
};

class AnswerGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(AnswerGrammarTest, ProducesTheAnswers) {
  RecordingSink sink;
  AnswerParser parser(sink);
  for (std::uint8_t byte : GetParam().input) parser.Feed(byte);
  EXPECT_EQ(sink.log, GetParam().expected);
}

// The id is read as hexadecimal: "001A" gives 26. Several cases end with an extra byte such as
// 0x12 to show that the parser is back between messages: in MalformedIsDropped, 0x05 stands where
// the NUL belongs, the whole answer vanishes and 0x12 is reported. In StatusBlockSkipsXoff the
// 0x13 does not count towards the four bytes of the block.
INSTANTIATE_TEST_SUITE_P(
    Grammar, AnswerGrammarTest,
    ::testing::Values(
        GrammarCase{"OutputId", {0x37, 0x22, '0', '0', '1', 'A', 0x00}, "done:26"},
        GrammarCase{"OutputIdOfDle", {0x37, 0x25, 'F', 'F', 'F', 'F', 0x00}, "done:65535"},
        GrammarCase{"SyncAnswer", {0x37, 0x22, ' ', ' ', ' ', ' ', 0x00}, "sync"},
        GrammarCase{"ThreeByteAnswer", {0x37, 0x22, 0x00}, "io:37 io:22 io:00"},
        GrammarCase{"MalformedIsDropped", {0x37, 0x22, '0', '0', '0', '1', 0x05, 0x12}, "io:12"},
        GrammarCase{"PowerOnNotice", {0x3B, 0x31, 0x00}, "io:3B io:31 io:00"},
        GrammarCase{"BlockSkipsFlowControl", {0x5F, 0x41, 0x11, 0x00, 0x12}, "io:5F io:41 io:00 io:12"},
        GrammarCase{"StatusBlockSkipsXoff", {0x14, 0x00, 0x13, 0x00, 0x0F}, "asb:1400000F"},
        GrammarCase{"DataBlockAnswer", {0x37, 0x28, 0x01, 0x00, 0x02}, "io:37 io:28 io:01 io:00"},
        GrammarCase{"UnknownSubCodeDropped", {0x37, 0x41, 0x12}, "io:12"},
        GrammarCase{"RealTimeStatusAndDroppedBytes", {0x12, 0x01, 0x80, 0x0C}, "io:12 io:80"},
        GrammarCase{"NvSize", {0x37, 0x31, '1', '2', 0x00}, "nv<12>"},
        GrammarCase{"FirmwareVersion", {0x37, 0x60, 'V', '1', 0x00}, "fw<V1>"},
        GrammarCase{"SerialNumber", {0x37, 0x61, 'A', 'B', 0x00, 0x37, 0x22, ' ', ' ', ' ', ' ', 0x00},
                    "sn<AB> sync"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the option set, 0x13 inside the block is reported in its place and the block still runs on
// to its NUL; the table's default parser leaves such bytes out.
TEST(AnswerParserTest, PolledReceiveReportsFlowControlInsideBlocks) {
  RecordingSink sink;
  AnswerParser parser(sink, AnswerParser::Options{true});
  for (std::uint8_t byte : Bytes{0x5F, 0x13, 0x00}) parser.Feed(byte);
  EXPECT_EQ(sink.log, "io:5F io:13 io:00");
}

// A process-id answer is dropped at the first silence, even with 0 passed as the time. A text
// survives 500 against the limit of 1000 and is gone at 1001.
TEST(AnswerParserTest, NoByteDropsAnOpenAnswerButTextsWaitUntilTheirTimeOut) {
  RecordingSink sink;
  AnswerParser parser(sink);
  parser.Feed(0x37);
  parser.Feed(0x22);
  parser.NoByte(0, 1000);
  EXPECT_FALSE(parser.InMessage());

  parser.Feed(0x37);
  parser.Feed(0x60);
  parser.Feed('A');
  parser.NoByte(500, 1000);
  EXPECT_TRUE(parser.InTextAnswer());
  parser.NoByte(1001, 1000);
  EXPECT_FALSE(parser.InTextAnswer());
  // Neither dropped answer reaches the sink, not even as single bytes.
  EXPECT_EQ(sink.log, "");
}

// Where a message ends: the polled receive decides after each byte whether to read on.
TEST(AnswerParserTest, IsIdleOnlyBetweenMessages) {
  RecordingSink sink;
  AnswerParser parser(sink);
  // Gives one mark per byte, 'i' when idle. The parser is shared by all the calls below, so each
  // sequence must end idle for the next to start cleanly.
  const auto idleAfterEach = [&](const Bytes& bytes) {
    std::string marks;
    for (std::uint8_t byte : bytes) {
      parser.Feed(byte);
      marks += parser.Idle() ? 'i' : '-';
    }
    return marks;
  };
  EXPECT_EQ(idleAfterEach({0x5F, 0x41, 0x00}), "--i") << "block";
  EXPECT_EQ(idleAfterEach({0x37, 0x31, '8', 0x00}), "---i") << "NV size text";
  EXPECT_EQ(idleAfterEach({0x14, 0x00, 0x00, 0x0F}), "---i") << "status block";
  EXPECT_EQ(idleAfterEach({0x37, 0x22, ' ', ' ', ' ', ' ', 0x00}), "------i") << "process-id answer";
  // 0x37 opens a message and gives '-'; the unknown 0x41 closes it at once.
  EXPECT_EQ(idleAfterEach({0x11, 0x01, 0x37, 0x41}), "ii-i") << "flow control, dropped byte, unknown sub-code";
}

}  // namespace
}  // namespace rz::opos
