/*
 * Checks how raw printer bytes become status codes and how those codes become print queue bits.
 * Two tables run four-byte samples through the decoders for automatic status blocks and for
 * real-time answers, expecting one code and a separate near-end flag. The parser tests then feed
 * bytes in pieces: ReceiveParser keeps its state from one read to the next, while AutoStatusOfRead
 * judges each read alone. The last tests cover what the idle poll does with its reads, dropping
 * process ID answers and gathering four real-time answers before decoding them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "receive_parser.h"
#include "status_codes.h"

namespace rz::zenqlm {
namespace {

struct DecodeCase {
  const char* name;
  std::uint8_t bytes[4];
  int code;
  bool nearEnd;
};

// GoogleTest finds this by argument type and shows the case's name when it prints the parameter.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class AutoStatusTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AutoStatusTest, LaterRulesWin) {
  const DecodeCase& c = GetParam();
  const DecodedStatus s = DecodeAutoStatus(c.bytes);
  EXPECT_EQ(s.code, c.code);
  EXPECT_EQ(s.paperNearEnd, c.nearEnd);
}

// Where several conditions are set, one code wins: 0x40 in the second byte gives 303 and 0x04
// gives 304, but 0x44 gives 304. The near-end flag outlives a stronger code, as in "near end but
// offline", which gives 200 with the flag still true.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AutoStatusTest,
    ::testing::Values(DecodeCase{"idle", {0x14, 0x00, 0x00, 0x0F}, 0, false},
                      DecodeCase{"offline marker alone", {0x18, 0x00, 0x00, 0x00}, 200, false},
                      DecodeCase{"near end", {0x14, 0x00, 0x03, 0x0F}, 202, true},
                      DecodeCase{"near end but offline", {0x1C, 0x00, 0x03, 0x0F}, 200, true},
                      DecodeCase{"layout error", {0x14, 0x04, 0x00, 0x0F}, 304, false},
                      DecodeCase{"head hot", {0x14, 0x40, 0x00, 0x0F}, 303, false},
                      DecodeCase{"layout beats head hot", {0x14, 0x44, 0x00, 0x0F}, 304, false},
                      DecodeCase{"paper end over near end", {0x1C, 0x00, 0x0F, 0x0F}, 302, true},
                      DecodeCase{"cutter jam", {0x14, 0x0C, 0x00, 0x0F}, 305, false},
                      DecodeCase{"cover open hides layout", {0x34, 0x04, 0x0F, 0x0F}, 301, true},
                      DecodeCase{"hardware error over all", {0x3C, 0x2C, 0x0F, 0x0F}, 700, true}));

class RealTimeStatusTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(RealTimeStatusTest, LaterRulesWin) {
  const DecodeCase& c = GetParam();
  const DecodedStatus s = DecodeRealTimeStatus(c.bytes);
  EXPECT_EQ(s.code, c.code);
  EXPECT_EQ(s.paperNearEnd, c.nearEnd);
}

// A first byte of 0x1E alone gives 200; with 0x16 as the second byte it gives 301. That same 0x16
// yields to 700 once the third byte is 0x32.
INSTANTIATE_TEST_SUITE_P(
    Answers, RealTimeStatusTest,
    ::testing::Values(DecodeCase{"idle", {0x16, 0x12, 0x12, 0x12}, 0, false},
                      DecodeCase{"offline", {0x1E, 0x12, 0x12, 0x12}, 200, false},
                      DecodeCase{"near end", {0x16, 0x12, 0x12, 0x1E}, 202, true},
                      DecodeCase{"cover open even off line", {0x1E, 0x16, 0x12, 0x12}, 301, false},
                      DecodeCase{"layout error", {0x16, 0x12, 0x16, 0x12}, 304, false},
                      DecodeCase{"head hot", {0x16, 0x12, 0x52, 0x12}, 303, false},
                      DecodeCase{"paper end", {0x1E, 0x32, 0x12, 0x7E}, 302, true},
                      DecodeCase{"cutter jam", {0x16, 0x12, 0x1E, 0x12}, 305, false},
                      DecodeCase{"fatal", {0x16, 0x16, 0x32, 0x12}, 700, false}));

// Codes 301 to 305 share 0x280 and most add a bit of their own, such as 0x10 for 302. Near end,
// 202, leaves the queue without any bits.
TEST(QueueBitsTest, PerCode) {
  const std::vector<std::pair<int, std::uint32_t>> table = {
      {0, 0},          {2, 0},          {100, 0},        {200, 0x80},       {202, 0},     {301, 0x400280},
      {302, 0x290},    {303, 0x280},    {304, 0x2C0},    {305, 0x288},      {700, 0x1080}, {1500, 0x1000},
      {1900, 0}};
  for (const auto& [code, bits] : table) EXPECT_EQ(QueueBitsFor(code), bits) << code;
}

using Bytes = std::vector<std::uint8_t>;

std::optional<int> FeedCode(ReceiveParser& parser, const Bytes& data) {
  const auto s = parser.Feed(data);
  return s ? std::optional<int>(s->code) : std::nullopt;
}

TEST(ReceiveParserTest, BlockSplitAcrossReadsIsSeenInAJob) {
  ReceiveParser parser;
  EXPECT_EQ(FeedCode(parser, {0x34, 0x00}), std::nullopt);
  EXPECT_EQ(FeedCode(parser, {0x00, 0x0F}), 301);
  // Still held at the next read that brings other harmless bytes.
  EXPECT_EQ(FeedCode(parser, {kXon}), 301);
}

TEST(ReceiveParserTest, BlockSplitAcrossReadsIsLostInTheIdlePoll) {
  EXPECT_EQ(AutoStatusOfRead(Bytes{0x34, 0x00}), std::nullopt);
  EXPECT_EQ(AutoStatusOfRead(Bytes{0x00, 0x0F}), std::nullopt);
  // The same four bytes are recognised once they arrive in a single read.
  EXPECT_EQ(AutoStatusOfRead(Bytes{0x34, 0x00, 0x00, 0x0F})->code, 301);
}

TEST(ReceiveParserTest, XonXoffAreSkippedInsideABlock) {
  ReceiveParser parser;
  // With the flow control bytes left out, the block is 0x14, 0x00, 0x0C, 0x0F.
  EXPECT_EQ(FeedCode(parser, {0x14, kXoff, 0x00, kXon, 0x0C, 0x0F}), 302);
}

TEST(ReceiveParserTest, OtherBytesDiscardTheBlock) {
  ReceiveParser parser;
  EXPECT_EQ(FeedCode(parser, {0x14, 0x00, 0x0C, 0x0F}), 302);
  EXPECT_EQ(FeedCode(parser, {0x37, 0x60, 0x41}), std::nullopt);
  // 0x81 breaks off the block begun by 0x14, so the two zeros after it cannot complete it.
  EXPECT_EQ(FeedCode(parser, {0x14, 0x00, 0x81, 0x00, 0x00}), std::nullopt);
}

TEST(ReceiveParserTest, ExtraBytesAfterACompleteBlockAreIgnoredAndTheLaterBlockWins) {
  ReceiveParser parser;
  EXPECT_EQ(FeedCode(parser, {0x14, 0x00, 0x0C, 0x0F, 0x00, 0x00}), 302);
  EXPECT_EQ(FeedCode(parser, {0x14, 0x00, 0x00, 0x0F}), 0);
}

TEST(IdlePollReadTest, ProcessIdAnswersAreDropped) {
  EXPECT_TRUE(IsProcessIdAnswer(Bytes{0x37, 0x22, 'A', 'B', 'C', 'D', 0}));
  // The pair 0x37, 0x22 counts behind other answers too, but its bytes must be adjacent and in
  // this order.
  EXPECT_TRUE(IsProcessIdAnswer(Bytes{0x16, 0x12, 0x37, 0x22, 'A'}));
  EXPECT_FALSE(IsProcessIdAnswer(Bytes{0x37, 0x60, 0x22}));
  EXPECT_FALSE(IsProcessIdAnswer(Bytes{0x22, 0x37}));
}

TEST(IdlePollReadTest, AnswersCollectedInOrderAtMostFour) {
  RealTimeAnswers answers;
  EXPECT_EQ(answers.Take(Bytes{0x14, 0x00, 0x00, 0x0F, 0x1E}), 1u);  // a block is not an answer
  EXPECT_EQ(answers.Take(Bytes{0x16}), 1u);
  // Three bytes are offered but two are taken, as 1 + 1 + 2 makes four. The set is then 0x1E,
  // 0x16, 0x12, 0x12, which decodes to 301.
  EXPECT_EQ(answers.Take(Bytes{0x12, 0x12, 0x12}), 2u);
  EXPECT_TRUE(answers.Complete());
  EXPECT_EQ(answers.Decode().code, 301);
}

}  // namespace
}  // namespace rz::zenqlm
