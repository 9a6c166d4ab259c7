// The Paper page's papers, output sizes, preview pictures and typed numbers.
#include <gtest/gtest.h>

#include "default_devmode.h"
#include "paper_choices.h"
#include "paper_samples.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

namespace fx = driver::fixtures;

// Checks the choices offered for paper, output size, preview picture and typed numbers. The
// fixture loads the data file and sets the user-paper fields, from which paper 256 gets its size.
// PaperChoices turns both paper sources into one list with printable sizes, and the output size
// and widest paper functions then pick from that list by kind and width.
class PaperChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = driver::DriverData::Load(fx::Rz240DataFile(), texts);
    ASSERT_TRUE(data);
    priv.UserPaperWidth = 700;
    priv.UserPaperLength = 1500;
    priv.UserPaperMarginLeft = priv.UserPaperMarginRight = 50;
  }
  fx::TableStrings texts{fx::Rz240Texts()};
  std::unique_ptr<driver::DriverData> data;
  driver::PrivateDevMode priv{};
};

TEST_F(PaperChoicesTest, DataFilePapersThenCustomPapersWithPrintableSizes) {
  const auto choices = PaperChoices(*data, {samples::Paper(700, u"Ticket", 2)}, priv);
  // Four data-file papers come first, so the custom paper stands at index 4.
  ASSERT_EQ(choices.size(), 5u);
  EXPECT_EQ(choices[0].id, fx::kPaper80);
  EXPECT_EQ(choices[0].printable.width, 740);  // 80 mm less two 3 mm margins
  EXPECT_EQ(choices[2].id, fx::kPaperUser);
  // 700 less two side margins of 50.
  EXPECT_EQ(choices[2].printable.width, 600) << "paper 256 from the user-paper fields";
  EXPECT_EQ(choices[2].printable.length, 1500);
  EXPECT_TRUE(choices[4].custom);
  EXPECT_EQ(choices[4].kind, 2);
  EXPECT_EQ(choices[4].printable.width, 720);
  EXPECT_EQ(choices[4].name, u"Ticket");
}

TEST_F(PaperChoicesTest, OutputSizesAreSmallerPapersOfTheKindWithinTheLargestWidth) {
  const auto choices = PaperChoices(*data, {samples::Paper(700, u"Wide", 0)}, priv);
  // The result is used without a check, so the 80 mm paper must be among the choices.
  const auto from = FindChoice(choices, fx::kPaper80)->printable;
  auto out = OutputSizeChoices(choices, from, 0, 830);
  ASSERT_GE(out.size(), 2u);
  // The first entry has id 0 and stands for no paper; it remains even when no paper fits.
  EXPECT_EQ(out[0].id, 0);
  std::vector<int> ids;
  for (const auto& o : out) ids.push_back(o.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), fx::kPaper58), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), fx::kPaperLabel), ids.end()) << "another kind";
  EXPECT_EQ(std::find(ids.begin(), ids.end(), fx::kPaper80), ids.end()) << "100 percent";
  for (const auto& o : out) {
    if (o.id == fx::kPaper58) {
      // 550 / 740 is 74.3 percent, given as 74.
      EXPECT_EQ(o.reduction, 74);  // 55.0 of 74.0 mm
    }
  }
  // The 58 mm paper prints 550 wide, which is already more than 500.
  out = OutputSizeChoices(choices, from, 0, 500);
  EXPECT_EQ(out.size(), 1u) << "nothing fits a largest width of 50 mm";
}

TEST_F(PaperChoicesTest, WidestPaperOfTheKindWithinTheLargestWidth) {
  const auto choices = PaperChoices(*data, {}, priv);
  EXPECT_EQ(WidestPaperWithin(choices, 0, 740), fx::kPaper80);
  // The limit is inclusive and applies to the printable width. One unit below 740 rules out the 80
  // mm paper, and the user paper with 600 then beats the 58 mm paper with 550.
  EXPECT_EQ(WidestPaperWithin(choices, 0, 739), fx::kPaperUser);
  EXPECT_EQ(WidestPaperWithin(choices, 0, 100), std::nullopt);
  EXPECT_EQ(WidestPaperWithin(choices, 3, 830), std::nullopt);
}

TEST(PreviewBitmapTest, OrientationTurnChoiceAndOutputSizePickThePicture) {
  struct Case {
    PreviewState state;
    int bitmap;
  } cases[] = {
      {{false, false, 0, false, false}, 15},  {{false, false, 0, false, true}, 213},
      {{false, false, 1, false, false}, 9},   {{false, false, 2, false, false}, 107},
      {{false, false, 1, true, false}, 112},  {{false, true, 0, false, false}, 156},
      {{true, false, 0, false, false}, 14},   {{true, true, 2, false, true}, 226},
      {{true, true, 0, true, true}, 228},     {{true, false, 7, false, false}, 14},
  };
  // The last case gives the third field the value 7 and expects picture 14, the same as for 0, so
  // a value outside the known choices falls back instead of failing.
  for (const auto& c : cases) EXPECT_EQ(PreviewBitmap(c.state), c.bitmap);
}

TEST(ClampNumberTest, TypedNumbersComeIntoTheirRange) {
  EXPECT_EQ(ClampNumber(u"0", 1, 999, 1), 1);
  EXPECT_EQ(ClampNumber(u"1000", 1, 999, 1), 999);
  EXPECT_EQ(ClampNumber(u"5", 20, 500, 20), 20);
  EXPECT_EQ(ClampNumber(u"700", 10, 500, 10), 500);
  // Text that is empty or not a number gives 20, which here is both the lower bound and the last
  // argument.
  EXPECT_EQ(ClampNumber(u"", 20, 500, 20), 20);
  EXPECT_EQ(ClampNumber(u"x", 20, 500, 20), 20);
  // The number is too large for 32 bits and must still end at the upper bound, not wrap or count
  // as unreadable.
  EXPECT_EQ(ClampNumber(u"99999999999", 1, 999, 1), 999);
}

}  // namespace
}  // namespace rz::ui
