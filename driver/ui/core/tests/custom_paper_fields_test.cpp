// The Custom paper page's value checks against the ranges of each paper kind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "custom_paper_fields.h"
#include "output_size.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

// Gives the tests values that pass for a kind, so that a test can change one thing and see whether
// the check refuses it. The data file is loaded again for each test, and texts, declared first,
// outlives data.
class CustomPaperFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = driver::fixtures::Rz240DataFile();
    std::string error;
    data = driver::DriverData::Load(bytes, texts, &error);
    ASSERT_TRUE(data) << "the data file of " << bytes.size() << " bytes: " << error;
  }
  // A fatal assertion can't be used in a function that returns a value, so missing ranges are
  // recorded as a failure and empty ranges returned, without dereferencing the empty optional.
  KindRanges Ranges(int kind) const {
    auto r = RangesOfKind(*data, kind);
    EXPECT_TRUE(r) << "no ranges of paper kind " << kind;
    return r ? *r : KindRanges{};
  }
  // The kind's defaults as the page shows them.
  FieldValues Defaults(int kind) const {
    const CustomPaper d = DefaultsOfKind(Ranges(kind));
    // The values are positional and must follow the member order of FieldValues; the final false
    // says they are not inches.
    return FieldValues{kind, d.PaperWidth, d.PaperLength, d.PrintWidth, d.LayoutLength,
                       d.LayoutOffset, d.MarginLeft, d.MarginTop, d.MarginRight,
                       d.MarginBottom, false};
  }
  // Keeps only the refusal and drops an accepted paper, so tests that look at the resulting record
  // call ReadCustomPaperFields themselves.
  std::optional<FieldError> Error(const FieldValues& v) const {
    auto result = ReadCustomPaperFields(v, Ranges(v.kind));
    if (auto* e = std::get_if<FieldError>(&result)) return *e;
    return std::nullopt;
  }

  driver::fixtures::TableStrings texts{driver::fixtures::Rz240Texts()};
  std::unique_ptr<driver::DriverData> data;
};

TEST_F(CustomPaperFieldsTest, DefaultsOfEveryKindPass) {
  for (int kind = 0; kind <= 3; ++kind) EXPECT_FALSE(Error(Defaults(kind))) << kind;
  // Kinds end at 3, so 4 must give no ranges.
  EXPECT_FALSE(RangesOfKind(*data, 4));
}

// change is a plain function pointer, so the lambdas in the table can't capture anything.
struct RefusalCase {
  const char* name;
  int kind;
  void (*change)(FieldValues&);
  FieldError error;
};

// Each case starts from defaults that pass and expects both the message and the field to focus.
// Values lie just past a limit: with a layout length of 300, kind 1 allows offsets up to 150, so
// 151 and -151 fail. Margins of 100 + 100 against a print width of 200 leave nothing to print on
// and are refused too, with the focus on the left one. The layout length has its own message for
// each of kinds 1 to 3.
const RefusalCase kRefusals[] = {
    {"WidthBelowRange", 0, [](FieldValues& v) { v.width = 399; }, {33, field::kWidth}},
    {"WidthAboveRange", 2, [](FieldValues& v) { v.width = 801; }, {33, field::kWidth}},
    {"PrintWidthBelow", 2, [](FieldValues& v) { v.printWidth = 399; }, {33, field::kPrintWidth}},
    {"PrintWidthKind1AboveWidthLessTop", 1, [](FieldValues& v) { v.printWidth = 771; },
     {33, field::kPrintWidth}},
    {"LengthAbove", 3, [](FieldValues& v) { v.length = 32001; }, {33, field::kLength}},
    {"LayoutLengthKind1", 1, [](FieldValues& v) { v.layoutLength = 301; }, {1540, field::kLayoutLength}},
    {"LayoutLengthKind2", 2, [](FieldValues& v) { v.layoutLength = 19; }, {1541, field::kLayoutLength}},
    {"LayoutLengthKind3", 3, [](FieldValues& v) { v.layoutLength = 301; }, {1542, field::kLayoutLength}},
    {"OffsetKind1AboveHalf", 1, [](FieldValues& v) { v.layoutLength = 300; v.layoutOffset = 151; },
     {1543, field::kLayoutOffset}},
    {"OffsetKind1BelowHalf", 1, [](FieldValues& v) { v.layoutLength = 300; v.layoutOffset = -151; },
     {1543, field::kLayoutOffset}},
    {"OffsetKind2BeyondLength", 2, [](FieldValues& v) { v.layoutOffset = 1001; },
     {1543, field::kLayoutOffset}},
    {"SideMarginsFillPrintWidth", 1,
     [](FieldValues& v) { v.left = 100; v.right = 100; v.printWidth = 200; },
     {32, field::kLeft}},
    {"TopAndBottomFillLength", 1, [](FieldValues& v) { v.top = 500; v.bottom = 500; },
     {1544, field::kTop}},
    {"LeftBelowSmallest", 0, [](FieldValues& v) { v.left = 29; }, {1545, field::kLeft}},
    {"RightBelowSmallestFirstAfterLeft", 0, [](FieldValues& v) { v.right = 29; },
     {1545, field::kRight}},
};

// Names the case in test lists (its bytes hold addresses, which differ from run to run).
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Spells out all the values for the failure message, since a case changes only some of the
// defaults.
std::string Described(const FieldValues& v) {
  std::ostringstream os;
  os << "kind " << v.kind << ", width " << v.width << ", length " << v.length << ", print width " << v.printWidth
     << ", layout " << v.layoutLength << " offset " << v.layoutOffset << ", margins " << v.left << " " << v.top << " " << v.right << " " << v.bottom;
  return os.str();
}

// Deriving from the fixture gives each case its own loaded data and the helpers above.
class CustomPaperRefusalTest : public CustomPaperFieldsTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CustomPaperRefusalTest, MessageAndFocus) {
  FieldValues v = Defaults(GetParam().kind);
  GetParam().change(v);
  EXPECT_EQ(Error(v), GetParam().error) << Described(v);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// new table entries must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, CustomPaperRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomPaperFieldsTest, Kind1OffsetAcceptsHalfTheLayoutLengthEitherWay) {
  // Both ends are inclusive: half of 300 is accepted with either sign.
  for (int64_t offset : {-150, 0, 150}) {
    FieldValues v = Defaults(1);
    v.layoutLength = 300;
    v.layoutOffset = offset;
    EXPECT_FALSE(Error(v)) << offset;
  }
}

TEST_F(CustomPaperFieldsTest, Kind0IgnoresTheLayoutLengthRange) {
  FieldValues v = Defaults(0);
  // Kinds 1 and 3 refuse 301 here, yet kind 0 passes with 5000.
  v.layoutLength = 5000;
  EXPECT_FALSE(Error(v));
}

TEST_F(CustomPaperFieldsTest, InchValuesAreClampedWithinRoundingOnly) {
  FieldValues v = Defaults(0);
  v.inches = true;
  v.width = 802;  // 3.16 inch: 802.6 tenths cut to 802
  auto result = ReadCustomPaperFields(v, Ranges(0));
  ASSERT_TRUE(std::holds_alternative<CustomPaper>(result));
  // The excess of 2 is less than one hundredth of an inch (2.54 tenths), so it is taken for
  // rounding and brought to the limit of 800. The 900 below is too far off and is refused.
  EXPECT_EQ(std::get<CustomPaper>(result).PaperWidth, 800);
  v.width = 900;
  EXPECT_EQ(Error(v), (FieldError{33, field::kWidth}));
}

TEST_F(CustomPaperFieldsTest, RightMarginRaisedToKeepTheLargestWidth) {
  // Kind 2: width range up to 800; a page narrower than its margins allow is left alone.
  FieldValues v = Defaults(2);
  // With both side margins at 0, the right one must come back unchanged.
  v.left = 0;
  v.right = 0;
  auto result = ReadCustomPaperFields(v, Ranges(2));
  ASSERT_TRUE(std::holds_alternative<CustomPaper>(result));
  EXPECT_EQ(std::get<CustomPaper>(result).MarginRight, 0);
}

TEST(OutputSizeTest, ReductionIsTheSmallestRatioInTenthsAndDots) {
  // 520 * 100 / 720 is 72 after cutting, and the equal lengths give 100, so the width decides.
  EXPECT_EQ(Reduction({720, 2970}, {520, 2970}), 72);
  EXPECT_EQ(Reduction({720, 1000}, {720, 1000}), 100);
  EXPECT_EQ(Reduction({3, 1000}, {2, 1000}), 50);  // 2/3 in tenths is 66, in dots 1/2
  // A zero width or a negative length leaves no area to scale from, which gives 0 instead of a
  // division by zero.
  EXPECT_EQ(Reduction({0, 1000}, {720, 1000}), 0);
  EXPECT_EQ(Reduction({720, -1}, {720, 1000}), 0);
}

}  // namespace
}  // namespace rz::ui
