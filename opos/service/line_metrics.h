#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace rz::opos {

// The numbers of a comma-separated list such as "48,57,72": digits accumulate into the
// current number, a comma or the end closes it, an empty entry is 0. Other characters are
// skipped; a number too large for 32 bits saturates.
std::vector<std::int32_t> ParseNumberList(std::string_view list);

// Whether `value` is an entry of the list.
bool ListContains(std::string_view list, std::int32_t value);

// The code pages CharacterSet may take: one of those this printer supports, and an entry
// of the CharacterSetList.
bool IsSupportedCodePage(std::int32_t codePage);
bool IsSettableCharacterSet(std::string_view characterSetList, std::int32_t codePage);

// The receipt station's character metrics (lengths in dots) and its font number 1 to 3.
struct LineMetrics {
  std::int32_t lineChars = 48;
  std::int32_t lineHeight = 24;
  std::int32_t lineSpacing = 30;
  std::int32_t lineWidth = 576;
  std::int32_t fontNumber = 1;
};

// The facts about the device that the computations below depend on.
struct LineClass {
  std::string_view lineCharacters;  // the first number of RecLineCharsList, "48" etc.
  bool km66d = false;               // a KM-66D family device name
};

// RecLineChars raised to the first list entry not below `requested` (the last entry when
// none is), with the font, height and width that go with it; the spacing is raised to the
// height. `current` gives the values that stay as they are.
LineMetrics ChooseLineChars(std::string_view recLineCharsList, std::int32_t requested, const LineClass& lineClass,
                            const LineMetrics& current);

// The largest RecLineChars the paper allows. `threeFonts`: the language settings select the
// three-value lists ("FuncLanguageSpec" "D" or "LanguageSpec" "0").
std::int32_t LargestRecLineChars(std::string_view recLineCharsList, const LineClass& lineClass, bool threeFonts);

// Lines of `spacingDots` needed to advance the 96 dots to the cutter, rounded up; 0 for 0.
std::int32_t LinesToPaperCut(std::int32_t spacingDots);

// Lines that fit across the paper in sideways print; 0 for a spacing of 0 or less.
std::int32_t SidewaysMaxLines(const LineClass& lineClass, const LineMetrics& metrics);

// Characters of one sideways line.
std::int32_t SidewaysMaxChars(const LineClass& lineClass, std::int32_t lineChars, std::int32_t fontNumber,
                              bool twoColor);

}  // namespace rz::opos
