/*
 * Checks how single print tokens are judged and how the judgements of a whole block become one
 * result code. ValidateToken answers 0, 1 or 2 in these cases, WorstTokenAnswer keeps the highest
 * answer of a block, and ValidateDataResult maps 0, 1 and 2 to 0, 106 and 111.
 */
#include "opos/translate/data_validation.h"

#include <gtest/gtest.h>

#include <vector>

#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

struct TokenCase {
  std::int32_t station;
  std::int32_t code;
  std::int32_t number;
  bool capRec2Color;
  int answer;
};

// The answer can hang on more than the code: 107 turns from 0 to 2 without the colour capability,
// 116 accepts 100 but answers 1 for 101, and the same code answers 2 at station 1.
TEST(ValidateToken, AnswersPerCode) {
  const std::vector<TokenCase> cases = {
      {2, 107, -1, true, 0},    {2, 107, -1, false, 2},  {2, 116, -1, false, 0}, {2, 116, 100, false, 0},
      {2, 116, 101, false, 1},  {2, 117, 0, false, 1},   {1, 116, 50, false, 2}, {4, 117, -1, false, 2},
      {2, 121, 21, false, 0},   {2, 121, 22, false, 2},  {2, 121, -1, false, 2}, {2, 124, 2, false, 0},
      {2, 124, 3, false, 1},    {2, 124, -1, false, 0},  {2, 126, 8, false, 0},  {2, 127, 9, false, 1},
      {2, 127, -1, false, 0},   {2, 118, -1, false, 2},  {2, 105, -1, false, 2}, {2, 9106, -1, false, 2},
      {2, 304, -1, false, 2},   {2, 9304, -1, false, 2}, {2, 302, 3, false, 2},  {2, 101, -1, false, 0},
      {2, 104, -1, false, 0},   {2, 305, 3, false, 0},   {1, 122, 300, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateToken(c.station, c.code, c.number, c.capRec2Color), c.answer)
        << "station " << c.station << " code " << c.code << " number " << c.number;
  }
}

// WorstTokenAnswer accepts this local type, so it needs no more of an element than these two
// members.
struct Token {
  std::int32_t code;
  std::int32_t number;
};

TEST(ValidateData, WorstAnswerGivesTheResultCode) {
  // ESC |fT, ESC |120P and ESC |21B with plain text.
  const std::vector<Token> unsupported = {{101, -1}, {118, -1}, {101, -1}};
  // 116 with 120 answers 1 and 121 with 21 answers 0, so the worst is 1 and the result 106.
  const std::vector<Token> outOfRange = {{116, 120}, {121, 21}};
  const std::vector<Token> printable = {{121, 21}, {157, -1}};
  EXPECT_EQ(ValidateDataResult(WorstTokenAnswer(unsupported, 2, false)), 111);
  EXPECT_EQ(ValidateDataResult(WorstTokenAnswer(outOfRange, 2, false)), 106);
  EXPECT_EQ(ValidateDataResult(WorstTokenAnswer(printable, 2, false)), 0);
  EXPECT_EQ(ValidateDataResult(WorstTokenAnswer(std::vector<Token>{}, 2, false)), 0);
}

}  // namespace
}  // namespace rz::opos
