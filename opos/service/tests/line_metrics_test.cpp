/*
 * Checks the arithmetic behind line lengths, fonts and paper limits with tables of inputs and
 * expected results. Number lists come first, since the choice of character set and line length
 * both rest on how a list is parsed. The later tests take a line class, made of the
 * line-characters text and the KM-66D flag, which decides whether fixed figures or the caller's
 * own list and width apply. No state passes between the cases.
 */
#include "opos/service/line_metrics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace rz::opos {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::string_view kDefaultCharacterSets =
    "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597";

// Entries are split at commas alone, so n commas give n + 1 numbers and an empty entry counts as
// 0. Within an entry the digits are joined and the rest is dropped, sign included: " 4 8 ;-5"
// becomes 485.
TEST(NumberListTest, EntriesEmptiesAndSaturation) {
  using Numbers = std::vector<std::int32_t>;
  EXPECT_EQ(ParseNumberList("48,57,72"), (Numbers{48, 57, 72}));
  EXPECT_EQ(ParseNumberList(""), (Numbers{0}));
  EXPECT_EQ(ParseNumberList(",,"), (Numbers{0, 0, 0}));
  EXPECT_EQ(ParseNumberList("42,51,"), (Numbers{42, 51, 0}));
  EXPECT_EQ(ParseNumberList("99999999999999999999,932"), (Numbers{kMax, 932}));
  // 4294968228 is 2^32 + 932, so 32-bit arithmetic that wrapped would turn it into the valid code
  // page 932; it must stop at the maximum instead.
  EXPECT_EQ(ParseNumberList("4294968228"), (Numbers{kMax})) << "no wrap to 932";
  EXPECT_EQ(ParseNumberList(" 4 8 ;-5"), (Numbers{485})) << "other characters are skipped";
}

struct CharacterSetCase {
  std::string_view list;
  std::int32_t codePage;
  bool accepted;
};

// Both conditions are needed: 936 is supported but missing from the default list, and 2 is listed
// in "1,2,3" but not supported.
TEST(CharacterSetTest, MustBeListedAndSupported) {
  const CharacterSetCase cases[] = {
      {kDefaultCharacterSets, 932, true},   {kDefaultCharacterSets, 998, true},
      {kDefaultCharacterSets, 28597, true}, {kDefaultCharacterSets, 936, false},
      {kDefaultCharacterSets, 874, false},  {kDefaultCharacterSets, 0, false},
      {"437,936,949", 936, true},           {"437,936,949", 932, false},
      {",,", 0, false},                     {"1,2,3", 2, false},
      {"4294968228", 932, false},           {"99999999999999,932", 932, true},
  };
  for (const CharacterSetCase& c : cases) {
    EXPECT_EQ(IsSettableCharacterSet(c.list, c.codePage), c.accepted) << c.list << " / " << c.codePage;
  }
  // Shows which half refuses 0 for the list ",,": the empty entries do put 0 in the list, and the
  // code page check turns it down.
  EXPECT_TRUE(ListContains(",,", 0));
  EXPECT_FALSE(IsSupportedCodePage(0));
}

// `current` holds the metrics before the call. The choice starts from them, so a value the new
// font does not force to change is carried over.
struct ChoiceCase {
  std::string_view list;
  std::string_view lineCharacters;
  bool km66d;
  std::int32_t requested;
  LineMetrics current;
  LineMetrics expected;
};

// The first entry not below the request wins: 50 in "48,57,72" gives 57, and 0 gives 48. The font
// follows from the entry's place in the row for the line characters, with font 1 for a number
// outside it. Font 3 is 16 dots high, the others 24. Spacing is raised to the height when it is
// smaller, so 10 becomes 16 for font 3, while 30 stays. An empty list parses as a single 0, hence
// 0 characters.
TEST(ChooseLineCharsTest, RaisesToTheNextListEntryWithItsFont) {
  // lineChars, lineHeight, lineSpacing, lineWidth, fontNumber
  const ChoiceCase cases[] = {
      {"48,57,72", "48", false, 50, {48, 24, 30, 512, 1}, {57, 24, 30, 576, 2}},
      {"48,57,72", "48", false, 80, {48, 24, 10, 512, 1}, {72, 16, 16, 576, 3}},
      {"48,57,72", "48", false, 60, {48, 24, 30, 576, 1}, {72, 16, 30, 576, 3}},
      {"48,57,72", "48", false, 0, {72, 16, 16, 576, 3}, {48, 24, 24, 576, 1}},
      {"53,64,80", "53", false, 64, {53, 24, 30, 640, 1}, {64, 24, 30, 640, 2}},
      {"42,51,64", "42", false, 52, {42, 24, 30, 400, 1}, {64, 16, 30, 400, 3}},
      {"32,38,48", "32", false, 33, {32, 24, 30, 384, 3}, {38, 24, 30, 384, 2}},
      {"40,50", "48", false, 45, {48, 24, 30, 512, 2}, {50, 24, 30, 576, 1}},  // not in the row: font 1
      {"42,51,99,120", "42", true, 100, {42, 24, 30, 500, 1}, {120, 24, 30, 500, 1}},
      {"42,51,99", "42", true, 60, {42, 24, 30, 500, 1}, {99, 16, 30, 500, 3}},
      {"", "48", false, 10, {48, 24, 30, 576, 1}, {0, 24, 30, 576, 1}},
  };
  for (const ChoiceCase& c : cases) {
    const LineMetrics got = ChooseLineChars(c.list, c.requested, {c.lineCharacters, c.km66d}, c.current);
    const std::string label = std::string(c.list) + " <- " + std::to_string(c.requested);
    EXPECT_EQ(got.lineChars, c.expected.lineChars) << label;
    EXPECT_EQ(got.fontNumber, c.expected.fontNumber) << label;
    EXPECT_EQ(got.lineHeight, c.expected.lineHeight) << label;
    EXPECT_EQ(got.lineSpacing, c.expected.lineSpacing) << label;
    EXPECT_EQ(got.lineWidth, c.expected.lineWidth) << label;
  }
}

// Without the KM-66D flag the list plays no part, which the text "ignored" proves, and the line
// characters with the number of fonts pick a fixed figure. With the flag the figure comes from the
// list and the font choice no longer matters.
TEST(LargestRecLineCharsTest, FollowsThePaperAndTheLanguage) {
  struct Case {
    std::string_view lineCharacters;
    std::int32_t threeFonts;
    std::int32_t twoFonts;
  };
  const Case cases[] = {{"53", 80, 64}, {"48", 72, 57}, {"42", 64, 51}, {"36", 54, 43},
                        {"35", 52, 42}, {"32", 48, 38}, {"", 48, 38}};
  for (const Case& c : cases) {
    EXPECT_EQ(LargestRecLineChars("ignored", {c.lineCharacters, false}, true), c.threeFonts) << c.lineCharacters;
    EXPECT_EQ(LargestRecLineChars("ignored", {c.lineCharacters, false}, false), c.twoFonts) << c.lineCharacters;
  }
  EXPECT_EQ(LargestRecLineChars("42,51,99", {"42", true}, false), 99);
  EXPECT_EQ(LargestRecLineChars("42", {"42", true}, true), 42);
  EXPECT_EQ(LargestRecLineChars("42,99999999999", {"42", true}, true), kMax);
}

// Division rounded up: 96 / 30 is 3 with 6 left over, so 4 lines. A spacing of 0 must give 0
// instead of a division by zero.
TEST(LinesToPaperCutTest, LinesForNinetySixDotsRoundedUp) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{30, 4}, {24, 4}, {16, 6}, {127, 1}, {0, 0},
                                                         {96, 1}, {97, 1}, {1, 96}, {255, 1}};
  for (const auto& [spacing, lines] : cases) EXPECT_EQ(LinesToPaperCut(spacing), lines) << spacing;
}

struct SidewaysLinesCase {
  std::string_view lineCharacters;
  bool km66d;
  LineMetrics metrics;
  std::int32_t expected;
};

// One more line is added when the remainder is at least the line height, since the last line needs
// no spacing after it. The width comes from the line class and the current line length, which is
// why rows with a lineWidth of 0 still get a result; only KM-66D uses the stored width. A spacing
// of zero or less gives 0 lines.
TEST(SidewaysMaxLinesTest, WidthOverSpacingPlusAFittingLastLine) {
  // lineChars, lineHeight, lineSpacing, lineWidth, fontNumber
  const SidewaysLinesCase cases[] = {
      {"48", false, {48, 24, 30, 576, 1}, 19},  // 576 / 30 = 19, remainder 6 < 24
      {"48", false, {48, 24, 24, 576, 1}, 24},
      {"48", false, {48, 24, 0, 576, 1}, 0},
      {"48", false, {48, 24, -5, 576, 1}, 0},
      {"48", false, {42, 24, 30, 576, 1}, 17},  // 512 / 30 = 17, remainder 2
      {"48", false, {72, 16, 16, 576, 3}, 35},  // (576 - 7) / 16 = 35, remainder 9 < 16
      {"53", false, {53, 10, 25, 0, 1}, 26},    // 640 / 25 = 25, remainder 15 >= 10
      {"36", false, {36, 24, 30, 0, 1}, 14},    // 436 / 30 = 14, remainder 16 < 24
      {"35", false, {35, 10, 30, 0, 1}, 14},    // 420 / 30 = 14, remainder 0
      {"32", false, {32, 24, 30, 0, 1}, 13},    // 384 / 30 = 12, remainder 24 >= 24
      {"42", true, {42, 24, 30, 600, 1}, 20},   // KM-66D: the RecLineWidth
      {"42", true, {42, 16, 16, 600, 3}, 37},   // (600 - 7) / 16 = 37, remainder 1
  };
  for (const SidewaysLinesCase& c : cases) {
    EXPECT_EQ(SidewaysMaxLines({c.lineCharacters, c.km66d}, c.metrics), c.expected)
        << c.lineCharacters << " spacing " << c.metrics.lineSpacing;
  }
}

struct SidewaysCharsCase {
  std::string_view lineCharacters;
  bool km66d;
  std::int32_t lineChars;
  std::int32_t fontNumber;
  std::int32_t twoColor;
  std::int32_t oneColor;
};

// Without the KM-66D flag the font class follows from the line length within its row, so 42 gives
// 69 for "48" but 83 for "35". With the flag only the font number counts. The two-colour figure is
// half the one-colour one, rounded down: 207 / 2 = 103.
TEST(SidewaysMaxCharsTest, FontClassThenColour) {
  const SidewaysCharsCase cases[] = {
      {"48", false, 57, 1, 83, 166}, {"48", false, 48, 1, 69, 138}, {"48", false, 42, 1, 69, 138},
      {"48", false, 72, 1, 103, 207}, {"42", false, 51, 1, 83, 166}, {"53", false, 53, 1, 69, 138},
      {"53", false, 64, 1, 83, 166}, {"53", false, 80, 1, 103, 207}, {"36", false, 43, 1, 83, 166},
      {"35", false, 35, 1, 69, 138}, {"35", false, 42, 1, 83, 166}, {"32", false, 38, 1, 83, 166},
      {"42", true, 99, 1, 69, 138},  {"42", true, 42, 2, 83, 166},  {"42", true, 42, 3, 103, 207},
  };
  for (const SidewaysCharsCase& c : cases) {
    const LineClass lineClass{c.lineCharacters, c.km66d};
    EXPECT_EQ(SidewaysMaxChars(lineClass, c.lineChars, c.fontNumber, true), c.twoColor)
        << c.lineCharacters << " / " << c.lineChars;
    EXPECT_EQ(SidewaysMaxChars(lineClass, c.lineChars, c.fontNumber, false), c.oneColor)
        << c.lineCharacters << " / " << c.lineChars;
  }
}

}  // namespace
}  // namespace rz::opos
