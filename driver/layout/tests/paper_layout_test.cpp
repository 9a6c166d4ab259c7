// The layout text per kind, and the command around it.
#include <gtest/gtest.h>

#include <string>

#include "paper_layout.h"

namespace rz::layout {
namespace {

struct TextCase {
  const char* name;
  PaperLayout layout;
  const char* text;
};

// A label paper: 800 wide, 1000 long, print width 720, margins 40/20/40/30, layout 800/30/-20.
PaperLayout Label(int kind, int32_t lw3 = -20) {
  // The values follow the member order of PaperLayout (kind, W, L, P, ml, mt, mr, mb, lw1, lw2,
  // lw3), so reordering the struct changes what they mean.
  return PaperLayout{kind, 720, 1000, 950, 40, 20, 40, 30, 800, 30, lw3};
}

// For kind 1 the derived fields are 30 + 1000 = 1030, 20 + 30 / 2 = 35 and 40 + (800 - 720) / 2 =
// 80. Kinds 2 and 3 differ only in the leading number, and their fourth value is -20 + 20 = 0. The
// 640 is 720 - 40 - 40.
const TextCase kTextCases[] = {
    {"Kind0", Label(0), "48;;;;;;40;640;40;40;20;30;800;720;1000;30;-20;"},
    {"Kind1NegativeOffset", Label(1), "64;1030;30;35;1010;950;80;640;40;40;20;30;800;720;1000;30;-20;"},
    {"Kind1PositiveOffset", Label(1, 15), "64;1030;30;35;15;950;80;640;40;40;20;30;800;720;1000;30;15;"},
    {"Kind2", Label(2), "49;1000;30;0;-20;950;40;640;40;40;20;30;800;720;1000;30;-20;"},
    {"Kind3", Label(3), "64;1000;30;0;-20;950;40;640;40;40;20;30;800;720;1000;30;-20;"},
    {"UnknownKindAsKind0", Label(7), "48;;;;;;40;640;40;40;20;30;800;720;1000;30;-20;"},
};

class PaperLayoutTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PaperLayoutTextTest, FieldsPerKind) {
  EXPECT_EQ(PaperLayoutText(GetParam().layout), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaperLayoutTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaperLayoutBlockTest, FunctionFortyNineAroundTheText) {
  const auto block = PaperLayoutBlock(Label(0));
  ASSERT_TRUE(block);
  const std::string text = PaperLayoutText(Label(0));
  ASSERT_EQ(block->size(), 6 + text.size());
  EXPECT_EQ((*block)[0], 0x1D);
  EXPECT_EQ((*block)[1], 0x28);
  EXPECT_EQ((*block)[2], 0x45);
  // The length counts what follows the first five bytes: the function byte and the text. This text
  // is short enough for the high length byte to stay 0.
  EXPECT_EQ((*block)[3], block->size() - 5);
  EXPECT_EQ((*block)[4], 0);
  EXPECT_EQ((*block)[5], 0x31);
  EXPECT_EQ(std::string(block->begin() + 6, block->end()), text);
}

TEST(PaperLayoutBlockTest, ExtremeWordsNeitherOverflowNorOverrun) {
  // With L and lw2 both at 2147483647 their sum needs 64 bits. The second check shows that a text
  // full of such ten-digit numbers still fits one command.
  PaperLayout huge{1, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN,
                   INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  const std::string text = PaperLayoutText(huge);
  EXPECT_NE(text.find("4294967294;"), std::string::npos);  // lw2 + L in 64 bits
  EXPECT_TRUE(PaperLayoutBlock(huge));
}

}  // namespace
}  // namespace rz::layout
