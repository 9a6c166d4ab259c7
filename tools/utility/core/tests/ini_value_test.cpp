/*
 * Checks the clean-up of raw INI values and the small text helpers used on them: case-blind
 * comparison and search, and reading a leading number.
 */
#include <gtest/gtest.h>

#include "ini_value.h"

namespace rz::utility {
namespace {

struct TrimCase {
  int mode;
  std::u16string in;
  std::u16string out;
};

TEST(TrimIniValueTest, CutsCommentsAndTrailingBlanksAndTurnsEscapesInModeOne) {
  // Mode 1 also turns \n, \t and \0 into single characters. The explicit length 17 (11 + 1 + 5) is
  // needed because a plain literal would end at the embedded NUL. A comment is cut together with
  // any escapes in it.
  const TrimCase cases[] = {
      {0, u"COM2 ;comment", u"COM2"},
      {0, u"COM2\t \t", u"COM2"},
      {0, u"   ", u" "},          // the first character stays
      {0, u";all comment", u""},
      {0, u"two\\nlines", u"two\\nlines"},  // mode 0 keeps escapes
      {1, u"two\\nlines", u"two\nlines"},
      {1, u"a\\tb\\nc", u"a\tb\nc"},
      {1, std::u16string(u"Logo(*.bmp)\\0*.bmp"), std::u16string(u"Logo(*.bmp)\0*.bmp", 17)},
      {1, u"cut; \\n after", u"cut"},
  };
  for (const TrimCase& c : cases) {
    std::u16string text = c.in;
    TrimIniValue(c.mode, text);
    EXPECT_EQ(text, c.out) << static_cast<int>(c.in.size());
  }
}

TEST(TrimIniValueTest, ComparisonsIgnoreTheCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"xon/xoff", u"XON/XOFF"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"com2", u"COM2"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"ｃom2", u"COM2"));  // a full-width letter is not folded
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"COM2 ", u"COM2"));
  EXPECT_EQ(FindIgnoringAsciiCase(u"usb001", u"USB"), 0u);
  EXPECT_EQ(LeadingNumber(u" 12x"), 12);
  EXPECT_EQ(LeadingNumber(u"x12"), 0);
  // Too many digits stop at 999999999, which still fits a 32-bit int, and text without a leading
  // digit gives 0.
  EXPECT_EQ(LeadingNumber(u"99999999999999999999"), 999999999);
}

}  // namespace
}  // namespace rz::utility
