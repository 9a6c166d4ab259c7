/*
 * Turns dialog texts and entry values into the numbers and characters that printer settings take.
 * The converters keep no state: each matches its input against constants and ends in a fixed
 * default, so empty or unknown input yields a value too. Texts that may carry units, such as
 * "180mm/s", are matched by containment, which makes the table order matter, while plain codes and
 * names are compared whole.
 */
#include "setting_tables.h"

#include <array>
#include <string>

namespace rz::setup {
namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The position of the first table text the text contains, or -1.
template <std::size_t N>
int FirstContained(std::string_view text, const std::array<std::string_view, N>& table) {
  // Earlier rows win, so a text that is part of another one has to stand after it in the table.
  for (std::size_t i = 0; i < N; ++i) {
    if (Contains(text, table[i])) return static_cast<int>(i);
  }
  return -1;
}

// The row of an index in a table of equal row heights, or -1 outside it.
int Row(int index, int rowHeight, int rows) {
  // The upper bound keeps the quotient inside a table of `rows` widths: with height 3 and 4 rows,
  // index 11 gives row 3 and index 12 gives -1.
  if (index < 0 || index >= rowHeight * rows) return -1;
  return index / rowHeight;
}

}  // namespace

std::int16_t DensityValue(std::string_view text) {
  static constexpr std::array<std::string_view, 13> kTexts = {"70",  "75",  "80",  "85",  "90",  "95", "100",
                                                              "105", "110", "115", "120", "125", "130"};
  const int at = FirstContained(text, kTexts);
  // "100" stands at position 6 and so becomes 0; "90%" at position 4 becomes -2. No match gives
  // the same 0 as 100 percent.
  return static_cast<std::int16_t>(at < 0 ? 0 : at - 6);
}

std::uint8_t Rz240SpeedValue(std::string_view text) {
  static constexpr std::array<std::string_view, 13> kTexts = {"100", "110", "120", "130", "140", "150", "160",
                                                              "170", "180", "190", "200", "210", "220"};
  const int at = FirstContained(text, kTexts);
  // "180mm/s" is found at position 8 and gives 9, which is also the default.
  return static_cast<std::uint8_t>(at < 0 ? 9 : at + 1);
}

std::uint8_t SpeedLevelValue(std::string_view text) {
  for (int level = 1; level <= 11; ++level) {
    // The whole text is compared because "11" also contains "1".
    if (text == std::to_string(level)) return static_cast<std::uint8_t>(level);
  }
  return 9;
}

std::uint8_t Rz240WidthFromIndex(int index, bool fontCAbsent) {
  static constexpr std::array<std::uint8_t, 4> kWidths = {48, 42, 35, 32};
  // A width spans one index per font, so index 4 is row 1 (42) with Font C but row 2 (35) without
  // it.
  const int row = Row(index, fontCAbsent ? 2 : 3, 4);
  return row < 0 ? 48 : kWidths[row];
}

std::uint8_t Rz240WidthFromEntry(std::string_view recLineCharsList, std::string_view recLineChars) {
  std::string_view text = recLineChars;
  std::size_t digits = 0;
  // Only the leading digits are taken: "48,57,72" yields "48". recLineChars counts only if the
  // list does not start with a digit.
  while (digits < recLineCharsList.size() && recLineCharsList[digits] >= '0' && recLineCharsList[digits] <= '9') {
    ++digits;
  }
  if (digits > 0) text = recLineCharsList.substr(0, digits);
  struct Row {
    std::array<std::string_view, 3> texts;
    std::uint8_t width;
  };
  static constexpr std::array<Row, 6> kRows = {{{{"53", "64", "80"}, 53},
                                                {{"48", "57", "72"}, 48},
                                                {{"42", "51", ""}, 42},
                                                {{"36", "43", "54"}, 36},
                                                {{"35", "52", ""}, 35},
                                                {{"32", "38", ""}, 32}}};
  for (const Row& row : kRows) {
    for (std::string_view candidate : row.texts) {
      // Empty cells pad the shorter rows. Without this test an empty text would match the row of
      // 42 instead of ending at 48.
      if (!candidate.empty() && text == candidate) return row.width;
    }
  }
  return 48;
}

std::uint8_t OtherWidthFromIndex(Model model, int index, bool fontCAbsent) {
  // These two models know two widths each and ignore fontCAbsent; an index out of range takes the
  // wider one.
  if (model == Model::QVLMT881) return index >= 3 && index <= 5 ? 32 : 35;
  if (model == Model::QVLMT882) return index >= 3 && index <= 5 ? 42 : 48;
  static constexpr std::array<std::uint8_t, 6> kWidths = {53, 48, 42, 36, 35, 32};
  const int row = Row(index, fontCAbsent ? 2 : 3, 6);
  return row < 0 ? 48 : kWidths[row];
}

std::uint8_t LanguageValue(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kNames = {"English(Latin)", "Korean", "Thai", "Traditional Chinese",
                                                             "Simplified Chinese"};
  for (int i = 0; i < 5; ++i) {
    if (text == std::to_string(i) || text == kNames[i]) return static_cast<std::uint8_t>(i);
  }
  return 1;
}

std::uint8_t ErrorAlertValue(std::string_view text) {
  static constexpr std::array<std::string_view, 3> kCodes = {"N", "O", "C"};
  // The search is case-sensitive: "One Time" has no capital N, so it is found at O, position 1,
  // and gives 2.
  const int at = FirstContained(text, kCodes);
  return static_cast<std::uint8_t>(at < 0 ? 1 : at + 1);
}

std::uint8_t BuzzerIntervalValue(std::string_view text) {
  for (int i = 1; i <= 5; ++i) {
    const std::string digit = std::to_string(i);
    if (Contains(text, "Pattern " + digit) || text == digit) return static_cast<std::uint8_t>(i);
  }
  return 2;
}

std::uint8_t BuzzerRepetitionValue(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kWords = {"Zero", "One", "Two", "Three", "Four", "Five"};
  for (int i = 0; i < 6; ++i) {
    if (text == std::to_string(i) || text == kWords[i]) return static_cast<std::uint8_t>(i);
  }
  return 3;
}

std::uint8_t TofAtAutoLogoValue(std::string_view text) {
  // "11.5" contains "1.5" and must come first, or 11.5 mm would turn into 15 tenths.
  static constexpr std::array<std::string_view, 3> kTexts = {"11.5", "4.5", "1.5"};
  static constexpr std::array<std::uint8_t, 3> kTenths = {115, 45, 15};
  const int at = FirstContained(text, kTexts);
  return at < 0 ? 115 : kTenths[at];
}

std::string_view BaudDigits(int baudIndex) {
  static constexpr std::array<std::string_view, 7> kRates = {"115200", "57600", "38400", "19200",
                                                             "9600",   "4800",  "2400"};
  return baudIndex >= 0 && baudIndex < 7 ? kRates[baudIndex] : kRates[0];
}

char ParityCharacter(int formatIndex) {
  // The results are digit characters, not numbers: index 3 (even, 7 bits) gives '2', index 4 (odd,
  // 7 bits) gives '1'.
  if (formatIndex == 1 || formatIndex == 3) return '2';
  if (formatIndex == 2 || formatIndex == 4) return '1';
  return '0';
}

char DataBitsCharacter(int formatIndex) { return formatIndex == 3 || formatIndex == 4 ? '7' : '8'; }

}  // namespace rz::setup
