/*
 * Checks how print data is split into tokens, from reading one number and building one token up to
 * scanning whole buffers. The scanning tests run data through Tokenize, turn the block into code,
 * number and bytes with Items and compare the list in order, so a surplus, missing or misplaced
 * token fails. Command tokens have no bytes at this stage; text, embedded data and what the
 * bar-code hook appends make up the block's total. In the tables 101 is text and 157 a line end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::Bytes;
using testing::Items;
using testing::ItemView;
using testing::ToBytes;
using testing::Tokenize;

// The number is the first run of decimal digits wherever it stands, so 12a34 gives 12. Without a
// digit the result is -1, which keeps it apart from a written 0, and a number above 2147483647
// stays at that value instead of wrapping.
TEST(ParseTokenNumber, FirstRunOfDigitsSaturating) {
  const struct {
    std::string sequence;
    std::int32_t number;
  } cases[] = {
      {"\x1b|50P", 50},
      {"\x1b|P", -1},
      {"\x1b|0lF", 0},
      {"\x1b|007uF", 7},
      {"\x1b|12a34", 12},
      {"\x1b|2147483647P", 2147483647},
      {"\x1b|2147483648P", std::numeric_limits<std::int32_t>::max()},
      {"\x1b|99999999999999999999999lF", std::numeric_limits<std::int32_t>::max()},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTokenNumber(ToBytes(c.sequence)), c.number) << c.sequence;
}

// Feed lines and embedded data keep the 3 of their sequence, while double width drops its 2
// because that digit has already chosen the code.
TEST(CreateToken, NumberOnlyForCountedCodesAndTextCopiesBytes) {
  EXPECT_EQ(CreateToken(kItemFeedLines, ToBytes("\x1b|3lF")).number, 3);
  EXPECT_EQ(CreateToken(kItemEmbeddedData, ToBytes("\x1b|3E")).number, 3);
  EXPECT_EQ(CreateToken(kItemDoubleWidth, ToBytes("\x1b|2C")).number, -1);
  EXPECT_EQ(CreateToken(kItemBoldOn, ToBytes("\x1b|bC")).number, -1);
  const auto text = CreateToken(kItemText, ToBytes("abc"));
  EXPECT_EQ(text.data, ToBytes("abc"));
  EXPECT_TRUE(CreateToken(kItemBoldOn, ToBytes("\x1b|bC")).data.empty());
}

// Every accepted form: one token of its code and number, nothing else.
TEST(TokenizeEscapeSequences, EveryFormToItsCode) {
  // A digit can choose the code and not just the number: rC is 107 but 2rC is 301, and 1C to 4C
  // are 110 to 113 with number -1. A ! changes the code where the form has an off code, as bC goes
  // from 104 to 9104; with P, N, B and the sizes it has no effect.
  const struct {
    std::string form;
    std::int32_t code;
    std::int32_t number;
  } cases[] = {
      {"N", 115, -1},     {"!N", 115, -1},     {"1C", 110, -1},    {"2C", 111, -1},  {"3C", 112, -1},
      {"4C", 113, -1},    {"!2C", 111, -1},    {"P", 116, -1},     {"50P", 116, 50}, {"fP", 117, -1},
      {"90fP", 117, 90},  {"fT", 118, -1},     {"2fT", 118, 2},    {"fC", 302, -1},  {"3fC", 302, 3},
      {"sP", 119, -1},    {"5sP", 119, 5},     {"sC", 120, -1},    {"6sC", 120, 6},  {"sL", 105, -1},
      {"7B", 121, 7},     {"tL", 102, -1},     {"bL", 103, -1},    {"bC", 104, -1},  {"!bC", 9104, -1},
      {"iC", 106, -1},    {"!iC", 9106, -1},   {"rC", 107, -1},    {"2rC", 301, 2},  {"rvC", 108, -1},
      {"!rvC", 9108, -1}, {"rA", 109, -1},     {"cA", 114, -1},    {"rF", 125, -1},  {"4rF", 125, 4},
      {"lF", 122, -1},    {"300lF", 122, 300}, {"uF", 123, -1},    {"8uF", 123, 8},  {"uC", 124, -1},
      {"2uC", 124, 2},    {"!uC", 124, -1},    {"hC", 126, -1},    {"2hC", 126, 2},  {"vC", 127, -1},
      {"3vC", 127, 3},    {"tbC", 303, -1},    {"!tbC", 9303, -1}, {"tpC", 304, -1}, {"!tpC", 9304, -1},
      {"!P", 116, -1},    {"!7B", 121, 7},
  };
  for (const auto& c : cases) {
    const auto block = Tokenize("\x1b|" + c.form);
    EXPECT_EQ(Items(block), (std::vector<ItemView>{{c.code, c.number, ""}})) << c.form;
    EXPECT_EQ(block.total, 0) << c.form;
  }
}

// A sequence that does not fit stays text; scanning goes on at the failing character.
TEST(TokenizeEscapeSequences, FailingFormsStayText) {
  // The forms fail for different reasons: E, R and B need a count, bC, N, tL and rvC refuse one, a
  // size takes a single digit from 1 to 4, and ! may stand once, before the digits. The empty form
  // is data that ends right after the bar.
  const std::string forms[] = {"E",   "R",    "B",   "2bC", "12C", "0C", "5C",  "!!bC", "bX", "2N",
                               "2tL", "2rvC", "2rA", "2cA", "2sL", "rX", "tbX", "x",    "",   "5!P"};
  for (const auto& form : forms) {
    const std::string text = "\x1b|" + form;
    EXPECT_EQ(Items(Tokenize(text)), (std::vector<ItemView>{{kItemText, -1, text}})) << form;
  }
}

// CR and LF give one token each. In the row with two sequences in a row, the first fails at the
// second ESC, which is then read as a new start, so bold is still found and the ESC | before it
// becomes a text token of its own.
TEST(TokenizeEscapeSequences, EdgeCases) {
  const struct {
    std::string data;
    std::vector<ItemView> items;
  } cases[] = {
      {"AB\r\nC", {{101, -1, "AB"}, {157, -1, ""}, {157, -1, ""}, {101, -1, "C"}}},
      // The failed sequence and the text after it form one text token.
      {"\x1b|bXyz", {{101, -1, "\x1b|bXyz"}}},
      {"a\x1b|\x1b|bCb", {{101, -1, "a"}, {101, -1, "\x1b|"}, {104, -1, ""}, {101, -1, "b"}}},
      {"ab\x1b", {{101, -1, "ab"}, {101, -1, "\x1b"}}},
      {"\x1b|2b\n", {{101, -1, "\x1b|2b"}, {157, -1, ""}}},
      {"\x1b|bC\x1b|2CHi\x1b|N", {{104, -1, ""}, {111, -1, ""}, {101, -1, "Hi"}, {115, -1, ""}}},
      {"x\x1b|lFy", {{101, -1, "x"}, {122, -1, ""}, {101, -1, "y"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Items(Tokenize(c.data)), c.items) << c.data;
}

// The counted bytes are taken as they are, so a line end or an ESC among them gives no token. The
// token's number is the count of bytes taken, not the count asked for: 99E before ab gives 2.
TEST(TokenizeEscapeSequences, EmbeddedDataTakesItsCount) {
  const struct {
    std::string data;
    std::vector<ItemView> items;
  } cases[] = {
      {"\x1b|3E\r\nxy", {{305, 3, "\r\nx"}, {101, -1, "y"}}},
      {"\x1b|99Eab", {{305, 2, "ab"}}},
      {"\x1b|2E\x1b|bCz", {{305, 2, "\x1b|"}, {101, -1, "bCz"}}},
      {"\x1b|!2Eabc", {{305, 2, "ab"}, {101, -1, "c"}}},
      // A count of zero or no byte after it drops the sequence.
      {"a\x1b|0Ebc", {{101, -1, "a"}, {101, -1, "bc"}}},
      {"a\x1b|5E", {{101, -1, "a"}}},
      {"\x1b|99999999999999999999Eab", {{305, 2, "ab"}}},
  };
  for (const auto& c : cases) {
    const auto block = Tokenize(c.data);
    EXPECT_EQ(Items(block), c.items) << c.data;
    EXPECT_EQ(block.total, testing::SumOfLengths(block)) << c.data;
  }
}

TEST(TokenizeEscapeSequences, TotalIsTheSumOfTheTokens) {
  const auto block = Tokenize("Hello\x1b|bC world\r\n\x1b|4Edata tail\x1b|zz");
  EXPECT_EQ(block.total, testing::SumOfLengths(block));
  // Hello, the space with world, data, the space with tail, and the failed ESC |zz; bold and the
  // two line ends add 0.
  EXPECT_EQ(block.total, 5 + 6 + 4 + 5 + 4);
}

TEST(TokenizeEscapeSequences, TokensGoBehindExistingItems) {
  CPrintData block(2, nullptr, nullptr);
  block.Append(kItemSettingHeader, {});
  // The 7 matches no bytes in the block: the 9 below shows that the tokenizer adds its 2 bytes to
  // the total it finds and does not recount.
  block.total = 7;
  TokenizeEscapeSequences(ToBytes("ab"), block, {});
  EXPECT_EQ(Items(block), (std::vector<ItemView>{{100, -1, ""}, {101, -1, "ab"}}));
  EXPECT_EQ(block.total, 9);
}

TEST(TokenizeEscapeSequences, AlignmentStateFollowsTheLastAlignment) {
  const struct {
    std::string data;
    std::int32_t alignment;
  } cases[] = {
      {"text", kAlignmentLeft},          {"\x1b|cA", kAlignmentCentre},
      {"\x1b|rA", kAlignmentRight},      {"\x1b|cAx\x1b|rA", kAlignmentRight},
      {"\x1b|rA\x1b|N", kAlignmentLeft}, {"\x1b|cA\x1b|!N", kAlignmentLeft},
      {"\x1b|2cA", kAlignmentLeft},
  };
  for (const auto& c : cases) {
    // The 99 stands for an untouched state, so the plain text row proves that left is written even
    // when the data holds no alignment sequence.
    std::int32_t alignment = 99;
    Tokenize(c.data, {&alignment, nullptr});
    EXPECT_EQ(alignment, c.alignment) << c.data;
  }
}

// The bar-code escape hook: what it is handed and what its answer does.
class BarcodeEscapeTokens : public ::testing::Test {
 protected:
  TokenizerHooks Hooks(int answer) {
    TokenizerHooks hooks;
    // The body is copied because the span is valid just during the call. A hook that answers 1 has
    // to append its items and add their bytes to the total itself, here 3 for BAR.
    hooks.barcodeEscape = [this, answer](std::span<const std::uint8_t> body, CPrintData& block) {
      bodies.emplace_back(body.begin(), body.end());
      if (answer == 1) block.Append(kItemBarcode, ToBytes("BAR"));
      if (answer == 1) block.total += 3;
      return answer;
    };
    return hooks;
  }
  std::vector<std::string> bodies;
};

TEST_F(BarcodeEscapeTokens, AcceptedBodyIsConsumed) {
  // The count of 5 covers s, 1, CR, LF and e, so the CR LF gives no line-end token and x is text
  // again.
  const auto block = Tokenize("a\x1b|5Rs1\r\nex\x1b|bC", Hooks(1));
  EXPECT_EQ(bodies, std::vector<std::string>{"s1\r\ne"});
  EXPECT_EQ(Items(block), (std::vector<ItemView>{{101, -1, "a"}, {152, -1, "BAR"}, {101, -1, "x"}, {104, -1, ""}}));
  EXPECT_EQ(block.total, 5);
}

TEST_F(BarcodeEscapeTokens, RefusedBodyIsScannedAsText) {
  const auto block = Tokenize("a\x1b|3Rb\nc", Hooks(0));
  EXPECT_EQ(bodies, std::vector<std::string>{"b\nc"});
  EXPECT_EQ(Items(block), (std::vector<ItemView>{{101, -1, "a"}, {101, -1, "b"}, {157, -1, ""}, {101, -1, "c"}}));
}

// A bar-code body must be there in full, unlike embedded data, which takes what is left: 9R before
// two bytes does not reach the hook, and xy is read as text.
TEST_F(BarcodeEscapeTokens, NoHookZeroCountOrShortBodyDropTheSequence) {
  EXPECT_EQ(Items(Tokenize("\x1b|2Rxy")), (std::vector<ItemView>{{101, -1, "xy"}}));
  EXPECT_EQ(Items(Tokenize("\x1b|0Rxy", Hooks(1))), (std::vector<ItemView>{{101, -1, "xy"}}));
  EXPECT_EQ(Items(Tokenize("\x1b|9Rxy", Hooks(1))), (std::vector<ItemView>{{101, -1, "xy"}}));
  EXPECT_EQ(Items(Tokenize("\x1b|99999999999999Rxy", Hooks(1))), (std::vector<ItemView>{{101, -1, "xy"}}));
  EXPECT_TRUE(bodies.empty());
}

}  // namespace
}  // namespace rz::opos
