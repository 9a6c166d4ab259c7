/*
 * Computes the printer's character layout: line characters, font, spacing, lines to the cutter and
 * the limits of sideways print. Most answers come from a table keyed by the first number of the
 * line character list, while KM-66D devices bypass it and use list positions or the current
 * metrics instead. ChooseLineChars produces the LineMetrics that SidewaysMaxLines later reads. The
 * functions keep no state between calls.
 */
#include "opos/service/line_metrics.h"

#include <algorithm>
#include <array>
#include <limits>

namespace rz::opos {
namespace {

// One paper class: the RecLineChars of fonts 1 to 3 and the printable width across it.
struct PaperClass {
  std::string_view lineCharacters;
  std::array<std::int32_t, 3> fontChars;
  std::int32_t sidewaysWidth;
};

constexpr std::array kPaperClasses = {
    PaperClass{"53", {53, 64, 80}, 640}, PaperClass{"48", {48, 57, 72}, 576},
    PaperClass{"42", {42, 51, 64}, 512}, PaperClass{"36", {36, 43, 54}, 436},
    PaperClass{"35", {35, 42, 52}, 420},
};
// Serves every text without a row of its own, "32" included.
constexpr PaperClass kOtherPaper{"", {32, 38, 48}, 384};

const PaperClass& PaperClassOf(std::string_view lineCharacters) {
  for (const PaperClass& paper : kPaperClasses) {
    if (paper.lineCharacters == lineCharacters) return paper;
  }
  return kOtherPaper;
}

constexpr std::int32_t kFontSmallHeight = 16;  // font 3
constexpr std::int32_t kFontHeight = 24;        // fonts 1 and 2
constexpr std::int32_t kDotsToCutter = 96;

// Font 1 to 3 of a chosen RecLineChars; `position` is its 1-based place in the list.
std::int32_t FontOf(std::int32_t chosen, std::size_t position, const LineClass& lineClass) {
  // The KM-66D font follows the place in the list, whatever the number is; a fourth or later entry
  // falls back to font 1.
  if (lineClass.km66d) return position >= 1 && position <= 3 ? static_cast<std::int32_t>(position) : 1;
  const auto& chars = PaperClassOf(lineClass.lineCharacters).fontChars;
  // On "48" paper, 57 is found at index 1 and gives font 2; a number not in the row gives font 1.
  const auto found = std::find(chars.begin(), chars.end(), chosen);
  return found == chars.end() ? 1 : static_cast<std::int32_t>(found - chars.begin()) + 1;
}

// Font class A (0), B (1) or C (2) of a sideways line.
int SidewaysFontClass(const LineClass& lineClass, std::int32_t lineChars, std::int32_t fontNumber) {
  if (lineClass.km66d) return fontNumber == 1 ? 0 : fontNumber == 2 ? 1 : 2;
  // Two line lengths may share a class; where only one applies it is written twice to fill the
  // pair. On "48" paper, 51 and 57 are both class B, and 72 matches neither pair and becomes C.
  struct Row {
    std::array<std::int32_t, 2> classA;
    std::array<std::int32_t, 2> classB;
  };
  const std::string_view text = lineClass.lineCharacters;
  const Row row = text == "53"                  ? Row{{53, 53}, {64, 64}}
                  : text == "48" || text == "42" ? Row{{42, 48}, {51, 57}}
                  : text == "36"                 ? Row{{36, 36}, {43, 43}}
                                                 : Row{{32, 35}, {38, 42}};
  const auto in = [lineChars](const std::array<std::int32_t, 2>& values) {
    return values[0] == lineChars || values[1] == lineChars;
  };
  return in(row.classA) ? 0 : in(row.classB) ? 1 : 2;
}

}  // namespace

std::vector<std::int32_t> ParseNumberList(std::string_view list) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> numbers;
  std::int64_t current = 0;
  for (const char c : list) {
    if (c == ',') {
      numbers.push_back(static_cast<std::int32_t>(current));
      current = 0;
    } else if (c >= '0' && c <= '9') {
      // The 64-bit intermediate cannot overflow because the value is capped after each digit.
      current = std::min(current * 10 + (c - '0'), kMax);
    }
  }
  // Runs even for an empty list, so the result always has at least one entry. ChooseLineChars and
  // LargestRecLineChars rely on that when they take the last one.
  numbers.push_back(static_cast<std::int32_t>(current));
  return numbers;
}

bool ListContains(std::string_view list, std::int32_t value) {
  const std::vector<std::int32_t> numbers = ParseNumberList(list);
  return std::find(numbers.begin(), numbers.end(), value) != numbers.end();
}

bool IsSupportedCodePage(std::int32_t codePage) {
  constexpr std::array<std::int32_t, 24> kCodePages = {101, 102, 103, 437, 850, 851, 852,   857,  858,  860,  863,   864,
                                                       865, 866, 869, 874, 932, 936, 949, 950, 998, 1252, 28592, 28597};
  return std::find(kCodePages.begin(), kCodePages.end(), codePage) != kCodePages.end();
}

bool IsSettableCharacterSet(std::string_view characterSetList, std::int32_t codePage) {
  return ListContains(characterSetList, codePage) && IsSupportedCodePage(codePage);
}

LineMetrics ChooseLineChars(std::string_view recLineCharsList, std::int32_t requested, const LineClass& lineClass,
                            const LineMetrics& current) {
  const std::vector<std::int32_t> numbers = ParseNumberList(recLineCharsList);
  // Takes the first match in list order: with "48,57,72" a request of 50 gives 57, and a request
  // of 80 matches nothing and gives 72.
  const auto found = std::find_if(numbers.begin(), numbers.end(), [requested](std::int32_t n) { return n >= requested; });
  const auto chosen = found != numbers.end() ? found : numbers.end() - 1;

  LineMetrics metrics = current;
  metrics.lineChars = *chosen;
  metrics.fontNumber = FontOf(*chosen, static_cast<std::size_t>(chosen - numbers.begin()) + 1, lineClass);
  metrics.lineHeight = metrics.fontNumber == 3 ? kFontSmallHeight : kFontHeight;
  // Only "48" paper sets the width here; on other paper the current width is kept.
  if (!lineClass.km66d && lineClass.lineCharacters == "48") metrics.lineWidth = 576;
  // The spacing is never lowered: a change from font 1 to font 3 drops the height from 24 to 16
  // but leaves a spacing of 30.
  metrics.lineSpacing = std::max(metrics.lineSpacing, metrics.lineHeight);
  return metrics;
}

std::int32_t LargestRecLineChars(std::string_view recLineCharsList, const LineClass& lineClass, bool threeFonts) {
  if (lineClass.km66d) return ParseNumberList(recLineCharsList).back();
  const auto& chars = PaperClassOf(lineClass.lineCharacters).fontChars;
  return threeFonts ? chars[2] : chars[1];
}

std::int32_t LinesToPaperCut(std::int32_t spacingDots) {
  if (spacingDots == 0) return 0;
  // Adding one before the cut to an integer rounds up: spacing 30 gives 3.2 + 1 and so 4 lines,
  // while spacing 32 divides evenly and gives 3.
  const double lines = static_cast<double>(kDotsToCutter) / spacingDots + (kDotsToCutter % spacingDots != 0 ? 1.0 : 0.0);
  return static_cast<std::int32_t>(lines);
}

std::int32_t SidewaysMaxLines(const LineClass& lineClass, const LineMetrics& metrics) {
  std::int64_t width = metrics.lineWidth;
  if (!lineClass.km66d) {
    const PaperClass& paper = PaperClassOf(lineClass.lineCharacters);
    // "48" paper set to 42 characters uses 512 dots, the same width as the "42" row.
    width = paper.lineCharacters == "48" && metrics.lineChars == 42 ? 512 : paper.sidewaysWidth;
  }
  const std::int32_t spacing = metrics.lineSpacing;
  if (spacing <= 0) return 0;
  if (metrics.fontNumber == 3) width -= 7;
  // The last line needs room for its height only, not its full spacing. With font 3, width 576 and
  // spacing 30, 569 / 30 is 18 with 29 dots left, and 29 >= 16 adds a 19th line.
  return static_cast<std::int32_t>(width / spacing + (width % spacing >= metrics.lineHeight ? 1 : 0));
}

std::int32_t SidewaysMaxChars(const LineClass& lineClass, std::int32_t lineChars, std::int32_t fontNumber,
                              bool twoColor) {
  constexpr std::array<std::int32_t, 3> kTwoColor = {69, 83, 103};
  constexpr std::array<std::int32_t, 3> kOneColor = {138, 166, 207};
  const int fontClass = SidewaysFontClass(lineClass, lineChars, fontNumber);
  return (twoColor ? kTwoColor : kOneColor)[static_cast<std::size_t>(fontClass)];
}

}  // namespace rz::opos
