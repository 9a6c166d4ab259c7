/*
 * Offers the print-column choices and keeps an entry's column, font, code page and line values
 * consistent with them. For the table-driven models a choice is known by its position, which
 * depends on the row order and on whether Font C exists, so ColumnsAt and ColumnsIndexOf both go
 * through ColumnsChoices. The KM-66D has no table; its choices are computed from the entry's line
 * width. The language functions rewrite the entry in place, and the protocol helpers convert
 * between combo indexes and text.
 */
#include "print_columns.h"

#include <array>
#include <cstdio>

#include "numeric_text.h"

namespace rz::setup {
namespace {

struct PaperRow {
  int paperMm;
  std::array<int, 3> columns;
  int lineWidth;
};

// The counts are the line width divided by 12, 10 and 8, rounded down: 420 gives 35, 42 and 52.
// The row order fixes the combo indexes, so a new row shifts those after it, and the width lookups
// in the setting sequences take the same index.
constexpr std::array<PaperRow, 4> kRz240Rows = {{{80, {48, 57, 72}, 576},
                                                 {80, {42, 51, 64}, 512},
                                                 {58, {35, 42, 52}, 420},
                                                 {58, {32, 38, 48}, 384}}};
constexpr std::array<PaperRow, 6> kOtherRows = {{{83, {53, 64, 80}, 640},
                                                 {80, {48, 57, 72}, 576},
                                                 {80, {42, 51, 64}, 512},
                                                 {60, {36, 43, 54}, 436},
                                                 {58, {35, 42, 52}, 420},
                                                 {58, {32, 38, 48}, 384}}};
constexpr std::array<const char*, 3> kFonts = {"A", "B", "C"};

std::string ColumnText(int mm, int columns, int font) {
  char text[64];
  std::snprintf(text, sizeof text, "%dmm %dcolumn (Font %s)", mm, columns, kFonts[font]);
  return text;
}

std::string ListText(const std::array<int, 3>& columns, bool hasFontC) {
  std::string list = std::to_string(columns[0]) + "," + std::to_string(columns[1]);
  if (hasFontC) list += "," + std::to_string(columns[2]);
  return list;
}

template <std::size_t N>
std::vector<ColumnsChoice> ChoicesOf(const std::array<PaperRow, N>& rows, bool hasFontC) {
  std::vector<ColumnsChoice> choices;
  for (const PaperRow& row : rows) {
    // The index is row * 3 + font, or row * 2 + font without Font C. Index 4 of kOtherRows is
    // therefore 57 columns in Font B with Font C, but 42 columns in Font A without it.
    for (int font = 0; font < (hasFontC ? 3 : 2); ++font) {
      choices.push_back({ColumnText(row.paperMm, row.columns[font], font), std::to_string(row.columns[font]),
                         ListText(row.columns, hasFontC), std::to_string(row.lineWidth)});
    }
  }
  return choices;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::vector<ColumnsChoice> ColumnsChoices(Model model, bool hasFontC) {
  return model == Model::RZ240 ? ChoicesOf(kRz240Rows, hasFontC) : ChoicesOf(kOtherRows, hasFontC);
}

ColumnsChoice ColumnsAt(Model model, bool hasFontC, int index) {
  const auto choices = ColumnsChoices(model, hasFontC);
  if (index >= 0 && index < static_cast<int>(choices.size())) return choices[index];
  // An index of -1 or past the end falls back to the 576-dot line with no text. The count is 48,
  // except for the other models without Font C, which get 57.
  if (model == Model::RZ240) return {"", "48", hasFontC ? "48,57,72" : "48,57", "576"};
  return hasFontC ? ColumnsChoice{"", "48", "48,57,72", "576"} : ColumnsChoice{"", "57", "48,57", "576"};
}

int ColumnsIndexOf(Model model, const CDeviceEntry& entry) {
  // Only "D" removes Font C; an empty value keeps it.
  const auto choices = ColumnsChoices(model, entry[kFuncFontC] != "D");
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The count alone is ambiguous: 42 is Font A on the 512-dot line and Font B on the 420-dot
    // line, so the list has to match too.
    if (choices[i].recLineChars == entry[kRecLineChars] && choices[i].recLineCharsList == entry[kRecLineCharsList]) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Km66dColumns Km66dColumnsOf(const CDeviceEntry& entry, int previous) {
  const int width = LeadingNumber(entry[kRecLineWidth], 100000);
  const bool hasFontC = entry[kFuncFontC] != "D";
  const std::array<int, 3> columns = {width / 12, width / 10, width / 8};
  const std::string list = ListText(columns, hasFontC);
  Km66dColumns result;
  for (int font = 0; font < (hasFontC ? 3 : 2); ++font) {
    // The millimetres shown are those of the printed line, not of the paper: 576 dots read as
    // 72mm.
    result.choices.push_back({ColumnText(DotsToMillimetres(width), columns[font], font),
                              std::to_string(columns[font]), list, std::to_string(width)});
  }
  const int wanted = LeadingNumber(entry[kRecLineChars], 100000);
  const int count = static_cast<int>(result.choices.size());
  // The earlier choice is only the starting point, dropped when it no longer exists, for example
  // index 2 after Font C went away.
  result.selected = previous >= 0 && previous < count ? previous : 0;
  for (int font = 0; font < count; ++font) {
    // Counts rise from A to C, so the first match is the smallest that suffices: 576 dots and a
    // wanted 50 select Font B with 57. Empty RecLineChars reads as 0 and selects Font A; a wanted
    // 80 leaves the starting choice.
    if (columns[font] >= wanted) {
      result.selected = font;
      break;
    }
  }
  return result;
}

std::vector<std::string> LanguageSpecTexts(std::string_view funcLanguageSpec) {
  if (funcLanguageSpec == "D") return {};
  std::vector<std::string> texts = {"English(Latin)", "Korean", "Thai"};
  if (funcLanguageSpec == "1") texts.push_back("Traditional Chinese");
  else if (funcLanguageSpec == "2") texts.push_back("Simplified Chinese");
  return texts;
}

int LanguageSpecIndex(std::string_view languageSpec) {
  if (languageSpec == "1") return 1;
  if (languageSpec == "2") return 2;
  // Both Chinese values share index 3, as LanguageSpecTexts adds at most one Chinese entry, in
  // fourth place.
  if (languageSpec == "3" || languageSpec == "4") return 3;
  return 0;
}

void ApplyLanguageSpec(CDeviceEntry& entry, int index) {
  // Only this index brings Font C back; kExtensionFont keeps its value here, while the other
  // languages reset it to "0".
  if (index == 0) {
    entry[kLanguageSpec] = "0";
    entry[kFuncFontC] = "E";
    entry[kFuncExtensionFont] = "1";
    entry[kCodePage] = "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597";
    entry[kDefaultCodePage] = "998";
    entry[kDefaultFont] = "A";
    return;
  }
  // An unknown index leaves the entry untouched.
  if (index < 1 || index > 3) return;
  entry[kFuncFontC] = "D";
  entry[kFuncExtensionFont] = "0";
  entry[kExtensionFont] = "0";
  entry[kDefaultFont] = index == 2 ? "B" : "A";
  std::string pages;
  if (index == 1) {
    entry[kLanguageSpec] = "1";
    pages = "949";
  } else if (index == 2) {
    entry[kLanguageSpec] = "2";
    pages = "874";
  } else if (entry[kFuncLanguageSpec] == "2") {
    entry[kLanguageSpec] = "4";
    pages = "936";
  } else {
    entry[kLanguageSpec] = "3";
    pages = "950";
  }
  // The lists differ only in the page of the language, which also becomes the default, so the
  // default is always among the listed pages.
  entry[kCodePage] = pages == "949"   ? "437,850,858,860,863,865,932,949,998"
                     : pages == "874" ? "437,850,858,860,863,865,874,932,998"
                     : pages == "950" ? "437,850,858,860,863,865,932,950,998"
                                      : "437,850,858,860,863,865,932,936,998";
  entry[kDefaultCodePage] = pages;
}

void ApplyLanguageColumns(CDeviceEntry& entry, int index) {
  const bool twoFonts = index >= 1 && index <= 3;
  for (const PaperRow& row : kOtherRows) {
    const std::string three = ListText(row.columns, true);
    const std::string two = ListText(row.columns, false);
    // Both forms are compared because the entry may come from either kind of language. A list that
    // fits no row, such as one computed for a KM-66D line width, leaves the entry as it is.
    if (entry[kRecLineCharsList] != three && entry[kRecLineCharsList] != two) continue;
    entry[kRecLineCharsList] = twoFonts ? two : three;
    // A Font C count has no place in the two-font list, so it drops to Font B of the same paper:
    // "48,57,72" with 72 becomes "48,57" with 57. The way back restores the list but not the
    // count.
    if (twoFonts && entry[kRecLineChars] == std::to_string(row.columns[2])) {
      entry[kRecLineChars] = std::to_string(row.columns[1]);
    }
    return;
  }
}

std::string ProtocolOf(int baudIndex, int formatIndex) {
  static constexpr std::array<const char*, 7> kBauds = {"115200", "57600", "38400", "19200", "9600", "4800", "2400"};
  static constexpr std::array<const char*, 5> kFormats = {",N,8,1,x", ",E,8,1,x", ",O,8,1,x", ",E,7,1,x", ",O,7,1,x"};
  // Indexes out of range fall back to the first item: -1 and -1 give "115200,N,8,1,x", while 4 and
  // 1 give "9600,E,8,1,x".
  const char* baud = baudIndex >= 0 && baudIndex < 7 ? kBauds[baudIndex] : kBauds[0];
  const char* format = formatIndex >= 0 && formatIndex < 5 ? kFormats[formatIndex] : kFormats[0];
  return std::string(baud) + format;
}

int BaudIndexOf(std::string_view protocol) {
  static constexpr std::array<std::pair<const char*, int>, 6> kRates = {
      {{"2400", 6}, {"4800", 5}, {"9600", 4}, {"19200", 3}, {"38400", 2}, {"57600", 1}}};
  // No rate here is part of another or of 115200, so a substring search in any order finds the
  // right one. 115200 itself is not listed and comes out as the final 0, as does unknown text.
  for (const auto& [rate, index] : kRates) {
    if (Contains(protocol, rate)) return index;
  }
  return 0;
}

int FormatIndexOf(std::string_view protocol) {
  static constexpr std::array<const char*, 5> kFormats = {"N,8,1", "E,8,1", "O,8,1", "E,7,1", "O,7,1"};
  for (int i = 0; i < 5; ++i) {
    // Both flow endings are accepted, although ProtocolOf writes only ",x": "9600,E,8,1,p" gives
    // 1.
    for (const char* flow : {",x", ",p"}) {
      if (Contains(protocol, std::string(kFormats[i]) + flow)) return i;
    }
  }
  return 0;
}

}  // namespace rz::setup
