/*
 * Runs the byte passes for print data through tables of literal input and output strings. The two
 * helpers turn a string into bytes, call one pass and turn the answer back, so a case compares the
 * whole result. Both passes must step over counted ESC | bodies, so their tables mix plain text
 * with such sequences. The Shift JIS conversion is pinned on its own, and its values reappear
 * inside the FS & frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/print_translation.h"
#include "opos/translate/shift_jis.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::ToBytes;
using namespace std::string_literals;

std::string Normalized(const std::string& data) {
  const auto out = NormalizeLineEnds(ToBytes(data));
  return std::string(out.begin(), out.end());
}

std::string Kanji(const std::string& data, const KanjiPassSystem& system = {}) {
  const auto out = InsertKanjiMode(ToBytes(data), system);
  return std::string(out.begin(), out.end());
}

// Only a CR directly before an LF goes, in one pass: CR CR LF LF becomes CR LF LF, and the pair
// this leaves is not reduced again. ESC |3E covers the next 3 bytes, so CR LF x survives and the
// pair after it shrinks. A count of 9 with 2 bytes left still protects both, while 0 protects
// none.
TEST(NormalizeLineEnds, DropsCrBeforeLfOutsideCountedBodies) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"AB\r\nC", "AB\nC"},
      {"A\rB", "A\rB"},
      {"\r\r\n\n", "\r\n\n"},
      {"A\r", "A\r"},
      {"\x1b|3E\r\nx\r\n", "\x1b|3E\r\nx\n"},
      {"\x1b|!3E\r\nx\r\n", "\x1b|!3E\r\nx\n"},
      {"\x1b|9E\r\n", "\x1b|9E\r\n"},
      {"\x1b|0E\r\n", "\x1b|0E\n"},
      // Bar-code bodies keep their line ends; the text after them does not.
      {"\x1b|6Rdab\r\ne\r\n", "\x1b|6Rdab\r\ne\n"},
      {"\x1b|E\r\n", "\x1b|E\n"},
      {"\x1b|2bC\r\n", "\x1b|2bC\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Normalized(c.in), c.out) << c.in;
}

// A pair without a JIS code answers 0. For 0x88 0x9F the row is 0x21 + 2 x (0x88 - 0x81) + 1 =
// 0x30, with the extra 1 because the trail is at least 0x9F, and the cell is 0x9F - 0x7E = 0x21.
TEST(ShiftJisToJis, StandardConversion) {
  const struct {
    std::uint8_t lead, trail;
    std::uint16_t jis;
  } cases[] = {
      {0x82, 0xA0, 0x2422},  // hiragana a
      {0x88, 0x9F, 0x3021},  // first level-1 kanji
      {0x8A, 0xBF, 0x3441}, {0x8E, 0x9A, 0x3B7A}, {0x81, 0x40, 0x2121}, {0x81, 0x80, 0x2160},
      {0xE0, 0x40, 0x5F21}, {0xEA, 0xA4, 0x7426}, {0x81, 0x7F, 0x0000},  // no trail byte 0x7F
      {0x81, 0x3F, 0x0000}, {0x81, 0xFD, 0x0000}, {0xF0, 0x40, 0x0000},  // beyond row 0x7E
      {0x41, 0x41, 0x0000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShiftJisToJis(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << int(c.trail);
}

// Expected strings with NUL bytes need the s suffix or an explicit length, because a plain literal
// would end at the first NUL.
TEST(InsertKanjiMode, FramesRunsOfDoubleByteCharacters) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"A\x82\xa0\x88\x9f B", "A\x1c&\x24\x22\x30\x21\x1c. B"},
      {"\x8a\xbf", "\x1c&\x34\x41\x1c."},
      // The printer's own extension ranges.
      {"\xed\x40", "\x1c&\x1c\x43\x01\xed\x40\x1c\x43\x00\x1c."s},
      {"\xee\xfc", "\x1c&\x1c\x43\x01\xee\xfc\x1c\x43\x00\x1c."s},
      {"\xfa\x55", "\x1c&\x1c\x43\x01\xfa\x55\x1c\x43\x00\x1c."s},
      {"\xfb\x80", "\x1c&\x1c\x43\x01\xfb\x80\x1c\x43\x00\x1c."s},
      {"\xfc\x4b", "\x1c&\x1c\x43\x01\xfc\x4b\x1c\x43\x00\x1c."s},
      {"\xfc\x4c", std::string("\x1c&", 2) + std::string(2, '\0') + "\x1c."},
      // A lead byte at the end is kept after FS &; FS . closes the data.
      {"A\x82", "A\x1c&\x82\x1c."},
      // Embedded data and bar-code bodies pass untouched and leave the mode as it is.
      {"\x1b|2E\x82\xa0z", "\x1b|2E\x82\xa0z"},
      {"\x82\xa0\x1b|1Ex", "\x1c&\x24\x22\x1b|1Ex\x1c."},
      {"\x1b|4R\x82\xa0\x8a\xbf!", "\x1b|4R\x82\xa0\x8a\xbf!"},
      {"\x1b|9E\x82\xa0", "\x1b|9E\x82\xa0"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(Kanji(c.in), c.out) << c.in;
}

TEST(InsertKanjiMode, OtherCodePagesAndLeadByteTables) {
  KanjiPassSystem chinese;
  chinese.ansiCodePage = 936;
  chinese.isLeadByte = [](std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; };
  // This pair is framed but comes out as two NUL bytes; the length 7 keeps them in the expected
  // string.
  EXPECT_EQ(Kanji("\xb0\xa1x", chinese), std::string("\x1c&\0\0\x1c.x", 7));
  EXPECT_EQ(Kanji("\xed\x40", chinese), "\x1c&\x1c\x43\x01\xed\x40\x1c\x43\x00\x1c."s);
  KanjiPassSystem none;
  // Without lead bytes no pair is recognised, so nothing is framed.
  none.isLeadByte = [](std::uint8_t) { return false; };
  EXPECT_EQ(Kanji("\x82\xa0", none), "\x82\xa0");
}

}  // namespace
}  // namespace rz::opos
