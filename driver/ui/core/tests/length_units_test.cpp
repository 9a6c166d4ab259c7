// Lengths shown and read in millimetres and inches.
#include <gtest/gtest.h>

#include "length_units.h"

namespace rz::ui {
namespace {

// Checks the conversion between lengths in tenths of a millimetre and the text shown for them.
// Millimetres carry one decimal and inches two, and text with more decimals is refused rather than
// rounded.
TEST(LengthUnitsTest, FormatsWithOneSignAndFixedDecimals) {
  EXPECT_EQ(FormatLength(125, Unit::Millimetres), u"12.5");
  EXPECT_EQ(FormatLength(0, Unit::Millimetres), u"0.0");
  EXPECT_EQ(FormatLength(-15, Unit::Millimetres), u"-1.5");
  EXPECT_EQ(FormatLength(-5, Unit::Millimetres), u"-0.5");
  // 800 / 254 is 3.149 and is cut, not rounded, to 3.14. Inch text therefore need not read back as
  // the same length: it takes 3.15 to give 800 again.
  EXPECT_EQ(FormatLength(800, Unit::Inches), u"3.14");
  EXPECT_EQ(FormatLength(25, Unit::Inches), u"0.09");
  EXPECT_EQ(FormatLength(-150, Unit::Inches), u"-0.59");
}

TEST(LengthUnitsTest, ParsesSignDigitsAndLimitedDecimals) {
  EXPECT_EQ(ParseLength(u"12.5", Unit::Millimetres), 125);
  EXPECT_EQ(ParseLength(u"12", Unit::Millimetres), 120);
  EXPECT_EQ(ParseLength(u"-1.5", Unit::Millimetres), -15);
  EXPECT_EQ(ParseLength(u"+.5", Unit::Millimetres), 5);
  EXPECT_EQ(ParseLength(u"3.15", Unit::Inches), 800);
  EXPECT_EQ(ParseLength(u"1", Unit::Inches), 254);
  for (const char16_t* bad : {u"", u"-", u".", u"1.25", u"1a", u"1 ", u"--1", u"99999999999"}) {
    // Prints the first unit only, which for the empty string is its terminator.
    EXPECT_FALSE(ParseLength(bad, Unit::Millimetres)) << std::string(bad, bad + 1);
  }
  EXPECT_FALSE(ParseLength(u"1.255", Unit::Inches));
}

TEST(LengthUnitsTest, RangesCarryTheirUnit) {
  EXPECT_EQ(FormatRange(400, 800, Unit::Millimetres, u"mm"), u"[40.0 - 80.0] mm");
  EXPECT_EQ(FormatRange(-150, 150, Unit::Millimetres, u"mm"), u"[-15.0 - 15.0] mm");
  EXPECT_EQ(FormatRange(400, 800, Unit::Inches, u"inch"), u"[1.57 - 3.14] inch");
}

}  // namespace
}  // namespace rz::ui
