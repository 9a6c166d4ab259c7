/*
 * Checks the conversions between byte text and UTF-16. A table of pairs is converted in both
 * directions, so its rows have to be lossless. Separate tests cover the step from one code page to
 * another, the ANSI and UTF-8 helpers, and input that cannot be converted.
 */
#include "win32/text.h"

#include <gtest/gtest.h>

#include <string>

namespace rz::win32 {
namespace {

struct RoundTrip {
  const char* label;
  UINT codePage;
  std::string bytes;
  std::wstring text;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }

class TextRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TextRoundTripTest, BytesAndUtf16ConvertBothWays) {
  const RoundTrip& c = GetParam();
  EXPECT_EQ(ToUtf16(c.bytes, c.codePage), c.text);
  EXPECT_EQ(FromUtf16(c.text, c.codePage), c.bytes);
}

// The rows cover empty text, one-byte and two-byte characters, and a code point above U+FFFF that
// takes two UTF-16 units. The row with a NUL inside passes its length of 3, because a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    CodePages, TextRoundTripTest,
    ::testing::Values(
        RoundTrip{"Empty932", kCodePageJapanese, "", L""},
        RoundTrip{"Ascii932", kCodePageJapanese, "COM1 115200", L"COM1 115200"},
        RoundTrip{"Nihon932", kCodePageJapanese, "\x93\xfa\x96\x7b", L"\u65e5\u672c"},
        // Trail byte 0x5C: must not be cut or taken for a backslash.
        RoundTrip{"Hyou932", kCodePageJapanese, "\x95\x5c\\", L"\u8868\\"},
        RoundTrip{"HalfWidthKana932", kCodePageJapanese, "\xb1", L"\uff71"},
        RoundTrip{"NihonUtf8", CP_UTF8, "\xe6\x97\xa5\xe6\x9c\xac", L"\u65e5\u672c"},
        RoundTrip{"SurrogatePairUtf8", CP_UTF8, "\xf0\x9f\x98\x80", L"\U0001F600"},
        RoundTrip{"EmbeddedNulUtf8", CP_UTF8, std::string("a\0b", 3), std::wstring(L"a\0b", 3)}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.label; });

TEST(TextTest, JapaneseTravelsBetween932AndUtf8) {
  EXPECT_EQ(ConvertCodePage("\x93\xfa\x96\x7b", kCodePageJapanese, CP_UTF8),
            "\xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(ConvertCodePage("\xe6\x97\xa5\xe6\x9c\xac", CP_UTF8, kCodePageJapanese),
            "\x93\xfa\x96\x7b");
}

TEST(TextTest, AnsiHelpersRoundTripAscii) {
  // The ANSI code page depends on the system, so this uses ASCII, which stays the same.
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16("oposdef.ini")), "oposdef.ini");
  EXPECT_EQ(Utf8ToUtf16("LPT1"), L"LPT1");
  EXPECT_EQ(Utf16ToUtf8(L"\u65e5"), "\xe6\x97\xa5");
}

TEST(TextTest, InvalidInputIsReplacedNotFatal) {
  // The literal is split because B is a hex digit and would otherwise join the escape.
  EXPECT_EQ(Utf8ToUtf16("A\xff" "B"), L"A\ufffdB");
  // 0x93 starts a two-byte character whose second byte is missing. Its replacement is left open: A
  // must stay, with at most one unit after it.
  const std::wstring cutLead = ToUtf16("A\x93", kCodePageJapanese);
  ASSERT_FALSE(cutLead.empty());
  EXPECT_EQ(cutLead[0], L'A');
  EXPECT_LE(cutLead.size(), 2u);
  // Half of a surrogate pair has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(Utf16ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xef\xbf\xbd");
  const std::string noKanji = FromUtf16(L"x\U0001F600", kCodePageJapanese);
  ASSERT_FALSE(noKanji.empty());
  EXPECT_EQ(noKanji[0], 'x');
  EXPECT_NE(noKanji.find('?'), std::string::npos);
}

TEST(TextTest, SameCodePageIsCopiedAsIs) {
  EXPECT_EQ(ConvertCodePage("\x93\xfa", kCodePageJapanese, kCodePageJapanese), "\x93\xfa");
}

}  // namespace
}  // namespace rz::win32
