#include <gtest/gtest.h>

#include "serial_settings.h"

namespace rz::utility {
namespace {

TEST(SerialSettingsTest, ComModeStringsReadAsTheWinIniEntryIsMeant) {
  struct Case {
    std::u16string text;
    SerialSettings expected;  // baud, data bits, parity, flow, format
  };
  const Case cases[] = {
      {u"115200,n,8,1,p", {6, 1, 0, 0, 2}},
      {u"9600,e,7,1,x", {2, 0, 1, 1, 0}},
      {u"9600,E,8,1,p", {2, 1, 0, 0, 2}},  // letters compare exactly: upper-case parity is none
      {u"2400,o,7,1", {0, 0, 2, 0, 1}},    // no fifth field: DSR/DTR
      {u"4800,n,7,1, ", {1, 0, 0, 0, 1}},  // 7 bits without parity read as the odd format
      {u"1200,o,8,2,x", {6, 1, 2, 1, 4}},  // unknown rate: 115200
      {u"", {6, 1, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseComModeString(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(SerialSettingsTest, BuildsTheWinIniValueFromBaudFormatAndFlow) {
  EXPECT_EQ(BuildComModeString({6, 1, 0, 0, 2}), u"115200,n,8,1,p");
  EXPECT_EQ(BuildComModeString({2, 0, 1, 1, 0}), u"9600,e,7,1,x");
  EXPECT_EQ(BuildComModeString({4, 1, 2, 0, 4}), u"38400,o,8,1,p");
  for (const char16_t* text : {u"57600,o,7,1,x", u"19200,e,8,1,p", u"2400,n,8,1,x"}) {
    EXPECT_EQ(BuildComModeString(ParseComModeString(text)), text);
  }
}

TEST(SerialSettingsTest, SevenBitsWithoutParityKeepTheFormatIndex) {
  EXPECT_EQ(FormatIndexOf({0, 0, 0, 0, 3}, 3), 3);
  EXPECT_EQ(FormatIndexOf({0, 1, 1, 0, 0}, 0), 3);
  EXPECT_EQ(FormatIndexOf({0, 0, 2, 0, 0}, 0), 1);
}

}  // namespace
}  // namespace rz::utility
