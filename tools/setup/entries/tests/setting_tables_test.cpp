/*
 * Pins the conversions from setting texts and list indexes to the numbers and characters used for
 * printer settings. Beside the recognised inputs stand unreadable, empty and out-of-range ones,
 * which must give a fixed default instead of an error, so a changed default shows up here as well
 * as a changed table.
 */
#include "setting_tables.h"

#include <gtest/gtest.h>

namespace rz::setup {
namespace {

TEST(SettingTables, DensityAndSpeed) {
  const std::pair<const char*, int> densities[] = {{" 70%", -6}, {"130%", 6}, {"100", 0}, {" 95%", -1}, {"", 0}};
  for (const auto& [text, value] : densities) EXPECT_EQ(DensityValue(text), value) << text;
  EXPECT_EQ(Rz240SpeedValue("180mm/s"), 9);
  EXPECT_EQ(Rz240SpeedValue("100mm/s"), 1);
  EXPECT_EQ(Rz240SpeedValue("220"), 13);
  // Text that is no speed gives 9, the same as "180mm/s", so a 9 alone does not tell a match from
  // the default.
  EXPECT_EQ(Rz240SpeedValue("fast"), 9);
  EXPECT_EQ(SpeedLevelValue("11"), 11);
  EXPECT_EQ(SpeedLevelValue("12"), 9);
  // The leading blank makes this text unknown, while the density texts above are matched with
  // theirs.
  EXPECT_EQ(SpeedLevelValue(" 1"), 9);
}

TEST(SettingTables, PrintWidths) {
  EXPECT_EQ(Rz240WidthFromIndex(5, true), 35);
  EXPECT_EQ(Rz240WidthFromIndex(5, false), 42);
  EXPECT_EQ(Rz240WidthFromIndex(12, false), 48);
  EXPECT_EQ(Rz240WidthFromIndex(-1, false), 48);
  // The Font A count: the first number of the list, else the line characters.
  EXPECT_EQ(Rz240WidthFromEntry("42,51,64", "64"), 42);
  EXPECT_EQ(Rz240WidthFromEntry("", "64"), 53);
  EXPECT_EQ(Rz240WidthFromEntry("x", "52"), 35);
  // A count outside the table gives 48, as an index of -1 does above.
  EXPECT_EQ(Rz240WidthFromEntry("", "99"), 48);
  EXPECT_EQ(OtherWidthFromIndex(Model::KM730, 17, false), 32);
  EXPECT_EQ(OtherWidthFromIndex(Model::KM730, 11, true), 32);
  EXPECT_EQ(OtherWidthFromIndex(Model::KM730, 18, false), 48);
  EXPECT_EQ(OtherWidthFromIndex(Model::QVLMT881, 4, false), 32);
  EXPECT_EQ(OtherWidthFromIndex(Model::QVLMT882, 0, false), 48);
}

TEST(SettingTables, TextsAndCodes) {
  EXPECT_EQ(LanguageValue("Simplified Chinese"), 4);
  EXPECT_EQ(LanguageValue("0"), 0);
  EXPECT_EQ(LanguageValue("Klingon"), 1);
  EXPECT_EQ(ErrorAlertValue("None"), 1);
  EXPECT_EQ(ErrorAlertValue("One Time"), 2);
  EXPECT_EQ(ErrorAlertValue("C"), 3);
  EXPECT_EQ(BuzzerIntervalValue("Pattern 2 (140msON / 140msOFF)"), 2);
  EXPECT_EQ(BuzzerIntervalValue("5"), 5);
  EXPECT_EQ(BuzzerIntervalValue(""), 2);
  EXPECT_EQ(BuzzerRepetitionValue("Zero"), 0);
  EXPECT_EQ(BuzzerRepetitionValue("4"), 4);
  EXPECT_EQ(BuzzerRepetitionValue("Six"), 3);
  // The result counts tenths of a millimetre: 11.5 becomes 115 and 1.5 becomes 15. Empty text
  // gives 115.
  EXPECT_EQ(TofAtAutoLogoValue("11.5mm"), 115);
  EXPECT_EQ(TofAtAutoLogoValue("1.5mm"), 15);
  EXPECT_EQ(TofAtAutoLogoValue(""), 115);
  EXPECT_EQ(BaudDigits(6), "2400");
  EXPECT_EQ(BaudDigits(-1), "115200");
  EXPECT_EQ(ParityCharacter(3), '2');
  EXPECT_EQ(ParityCharacter(2), '1');
  EXPECT_EQ(DataBitsCharacter(4), '7');
}

}  // namespace
}  // namespace rz::setup
