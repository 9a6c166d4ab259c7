/*
 * Builds the UI text table from compiled-in texts and the language files present in the program's
 * Language folder, then answers lookups on it. Loading first fills slot 0 with the built-in
 * language, next gives each file found a slot in catalogue order, and finally reads each slot's
 * file over what is already there. Slot 0 therefore falls back to built-in texts key by key, while
 * later slots have empty texts where their file has no key. Lookups take a section, a key and a
 * slot, and an unusable slot number is treated as slot 0.
 */
#include "ui_texts.h"

#include <vector>

#include "builtin_texts.h"
#include "ini_value.h"

namespace rz::utility {
namespace {

constexpr size_t kLongText = 450;   // labels and messages
constexpr size_t kShortText = 60;   // names, buttons, lists, tab and combo texts
constexpr size_t kColumnTitle = 63; // logo list column titles

struct CatalogueRow {
  std::u16string_view file;
  std::u16string_view manualSuffix;
};
// The row order decides the slot order, and the loader addresses English as row 0 and Japanese as
// row 7, so moving rows means changing those indexes too. There are as many rows as language
// slots, which keeps Discover within slots_ even when every file exists.
constexpr std::array<CatalogueRow, 12> kCatalogue{{{u"Setting_EN.dat", u"en"},
                                                   {u"Setting_FR.dat", u"fr"},
                                                   {u"Setting_IT.dat", u"it"},
                                                   {u"Setting_DE.dat", u"de"},
                                                   {u"Setting_ES.dat", u"es"},
                                                   {u"Setting_PT.dat", u"pt"},
                                                   {u"Setting_AR.dat", u"ar"},
                                                   {u"Setting_JP.dat", u"ja"},
                                                   {u"Setting_ZH_s.dat", u"zh_s"},
                                                   {u"Setting_ZH_t.dat", u"zh_t"},
                                                   {u"Setting_KR.dat", u"ko"},
                                                   {u"Setting_TH.dat", u"th"}}};

constexpr std::u16string_view kJapaneseName = u"日本語";
// Besides being the starting widths of each slot, these replace single unusable widths in a
// language file, even in the Japanese one.
constexpr std::array<int, 5> kEnglishLogoWidths{58, 126, 48, 58, 74};
constexpr std::array<int, 5> kJapaneseLogoWidths{40, 178, 48, 64, 34};

// How many numbered keys of each sort a dialog section has, counted from 01. The mode is handed to
// TrimIniValue and decides how values of that section are cleaned up.
struct SectionKeys {
  std::u16string_view section;
  int labels;
  int lists;
  int buttons;
  int mode;
};
constexpr std::array<SectionKeys, 5> kDialogSections{{{u"MainDlg", 3, 0, 7, 0},
                                                      {u"PortSetDlg", 16, 2, 11, 1},
                                                      {u"PrinterSetupDlg", 6, 0, 8, 0},
                                                      {u"LogoSetDlg", 13, 8, 14, 1},
                                                      {u"TestPrintDlg", 5, 0, 6, 0}}};

// Combos of each setup tab and the number of choices of each.
const std::array<std::vector<int>, 5>& TabCombos() {
  // One row per entry of kTabSections, in the same order. The third row belongs to Print: its
  // combo CMB01 has 4 choices, CMB02 has 13, CMB03 has 7 and CMB04 has 5. A choice beyond its
  // number here is not read from the files.
  static const std::array<std::vector<int>, 5> combos{{{2, 2, 2, 2, 2, 2, 2, 2},
                                                       {2, 2, 2, 2, 2, 2, 2},
                                                       {4, 13, 7, 5},
                                                       {3, 5, 6, 4, 2, 2, 4},
                                                       {7, 5, 2, 2}}};
  return combos;
}

// Gives two digits, so 7 becomes 07 and 13 becomes 13. It holds for 0 to 99; at 100 the tens place
// would no longer be a digit.
std::u16string Numbered(std::u16string_view prefix, int n) {
  std::u16string text(prefix);
  text += static_cast<char16_t>(u'0' + n / 10);
  text += static_cast<char16_t>(u'0' + n % 10);
  return text;
}

std::u16string Join(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
  std::u16string text(a);
  text += b;
  text += c;
  return text;
}

// The order of the tests matters: in the message section a key gets the long limit whatever its
// name. Elsewhere LABEL keys are long, LIST keys of the logo dialog get the column title limit,
// and the rest are short. Reading and storing both use this, so the two limits agree.
size_t CapacityOf(std::u16string_view section, std::u16string_view key) {
  if (section == kMessageSection) return kLongText;
  if (key.substr(0, 5) == u"LABEL") return kLongText;
  if (section == u"LogoSetDlg" && key.substr(0, 4) == u"LIST") return kColumnTitle;
  return kShortText;
}

}  // namespace

// Does the loading for one table and is used once. It is a friend of UiTextTable and writes its
// private fields directly, which leaves the table without public setters.
class LanguageTextLoader {
 public:
  LanguageTextLoader(const ProfileFiles& files, const LanguageLoadOptions& options)
      : files_(files), options_(options), languageFolder_(options.programFolder + u"\\Language\\") {}

  // The order is essential. FillBuiltIn must run before the files are read, or it would overwrite
  // their texts in slot 0, and Discover must set paths and the slot count before ReadFile uses
  // them. If no file exists, slot 0 is still read, finds nothing and stays built-in.
  UiTextTable Load() {
    FillBuiltIn();
    Discover();
    for (int slot = 0; slot < table_.slotCount_; ++slot) ReadFile(slot);
    // The table is a member, which a plain return would copy; the move leaves the loader empty.
    return std::move(table_);
  }

 private:
  void FillBuiltIn() {
    const bool japanese = options_.builtInJapanese;
    LanguageSlot& slot = table_.slots_[0];
    // Discover does not touch this name, so slot 0 keeps it if its file has no LANGUAGE key. Later
    // slots in that case have an empty name.
    slot.name = japanese ? std::u16string(kJapaneseName) : u"English";
    slot.japaneseFile = japanese;
    const std::u16string_view file = japanese ? kCatalogue[7].file : kCatalogue[0].file;
    slot.filePath = languageFolder_ + std::u16string(file);
    slot.manualPath = DefaultManual(japanese ? kCatalogue[7] : kCatalogue[0]);
    for (const BuiltInText& text : BuiltInTexts()) {
      Store(text.section, text.key, 0, japanese ? text.japanese : text.english);
    }
    PlaceChineseChoices();
    const std::u16string_view title = japanese ? u"サーマルプリンタ ユーティリティ" : u"Thermal Printer Utility";
    const std::u16string_view page = japanese ? u"プリンタ名／ポートの設定" : u"Printer Name and Port Settings";
    // The port dialog's title is put together here, for example "Thermal Printer Utility - Printer
    // Name and Port Settings". A file's own LABEL01 still replaces it later.
    Store(u"PortSetDlg", u"LABEL01", 0, Join(title, u" - ", page));
    // This loop variable hides the slot reference above. Each slot needs widths up front, since a
    // file may have no LIST07 or list fewer than five.
    for (int slot = 0; slot < kMaxLanguageSlots; ++slot) table_.logoWidths_[slot] = kEnglishLogoWidths;
    if (japanese) table_.logoWidths_[0] = kJapaneseLogoWidths;
  }

  // The fourth language-region choice is the variant the INI names; the other follows it.
  void PlaceChineseChoices() {
    const bool traditionalFirst = options_.chineseVariant == 1;
    Store(u"Print", u"CMB04ITEM04", 0, traditionalFirst ? u"TraditionalChinese" : u"SimplifiedChinese");
    Store(u"Print", u"CMB04ITEM05", 0, traditionalFirst ? u"SimplifiedChinese" : u"TraditionalChinese");
  }

  std::u16string DefaultManual(const CatalogueRow& row) const {
    return languageFolder_ + u"RZ240_UtilityGuide_" + std::u16string(row.manualSuffix) + u".pdf";
  }

  // Slots are handed out without gaps: with just the French and Japanese files present, French
  // gets 0 and Japanese 1.
  void Discover() {
    int count = 0;
    for (const CatalogueRow& row : kCatalogue) {
      const std::u16string path = languageFolder_ + std::u16string(row.file);
      if (!files_.FileExists(path)) continue;
      LanguageSlot& slot = table_.slots_[count++];
      slot.filePath = path;
      slot.manualPath = DefaultManual(row);
      // Assigned for each file found, not merely switched on, so a first file in another language
      // clears the flag that built-in Japanese left in slot 0.
      slot.japaneseFile = row.file == kCatalogue[7].file;
    }
    // A count of 0 becomes 1, which keeps the built-in slot reachable.
    table_.slotCount_ = count == 0 ? 1 : count;
  }

  void ReadFile(int slot) {
    LanguageSlot& language = table_.slots_[slot];
    if (auto name = ReadValue(slot, u"COUNTRY", u"LANGUAGE", kShortText, 0)) {
      language.name = *name;
      // This is the one place that records the Japanese slot, and it goes by the language name in
      // the file, whereas the label suffix goes by the file's catalogue row.
      if (language.name == kJapaneseName) table_.japaneseSlot_ = slot;
    }
    if (auto manual = ReadValue(slot, u"MANUAL", u"FILENAME", kLongText, 0)) {
      // The file gives a bare name, which is placed in the Language folder and replaces the
      // default manual.
      language.manualPath = languageFolder_ + *manual;
    }
    for (const SectionKeys& section : kDialogSections) {
      ReadDialogSection(slot, section);
      if (section.section == u"PrinterSetupDlg") ReadTabSections(slot);
    }
    ReadMessages(slot);
  }

  void ReadDialogSection(int slot, const SectionKeys& section) {
    const bool logo = section.section == u"LogoSetDlg";
    // Without the conversion library the logo page has no gradation texts to read.
    const int labels = logo ? 10 : section.labels;
    for (int n = 1; n <= labels; ++n) ReadInto(slot, section.section, Numbered(u"LABEL", n), section.mode);
    for (int n = 1; n <= section.lists; ++n) {
      // In the logo dialog LIST07 holds column widths, not a text, and LIST08 is passed over.
      if (logo && n == 7) {
        ReadLogoWidths(slot, section.mode);
      } else if (!(logo && n == 8)) {
        ReadInto(slot, section.section, Numbered(u"LIST", n), section.mode);
      }
    }
    // BUTTUN is the spelling the language files use. Correcting it here would make every button
    // key miss.
    for (int n = 1; n <= section.buttons; ++n) ReadInto(slot, section.section, Numbered(u"BUTTUN", n), section.mode);
  }

  // Three kinds of keys are read per tab. In Print, the third tab, these are TAB03 for the tab,
  // TAB03CMB02 for a combo and CMB02ITEM13 for a choice. Choice keys carry no tab number because
  // the section already separates the tabs.
  void ReadTabSections(int slot) {
    for (size_t tab = 0; tab < kTabSections.size(); ++tab) {
      const std::u16string_view section = kTabSections[tab];
      const std::u16string tabKey = Numbered(u"TAB", static_cast<int>(tab + 1));
      ReadInto(slot, section, tabKey, 0);
      const std::vector<int>& combos = TabCombos()[tab];
      for (size_t combo = 0; combo < combos.size(); ++combo) {
        const std::u16string comboKey = Numbered(u"CMB", static_cast<int>(combo + 1));
        ReadInto(slot, section, tabKey + comboKey, 0);
        for (int item = 1; item <= combos[combo]; ++item) {
          ReadInto(slot, section, comboKey + Numbered(u"ITEM", item), 0);
        }
      }
    }
  }

  // The built-in list also serves as the list of known message keys, so a message found in a file
  // alone is not loaded.
  void ReadMessages(int slot) {
    for (const BuiltInText& text : BuiltInTexts()) {
      // 16-level gradation needs the conversion library: that text stays built in.
      if (text.section != kMessageSection || text.key == u"MSG_L_46") continue;
      ReadInto(slot, text.section, text.key, 1);
    }
  }

  // Splits at commas and checks each width by itself. From "70,20000,90" columns 0 to 2 become 70,
  // 126 and 90, because 20000 is outside 1 to 9999 and gives way to the English default. The text
  // ends there, so columns 3 and 4 keep the widths they had.
  void ReadLogoWidths(int slot, int mode) {
    const auto value = ReadValue(slot, u"LogoSetDlg", u"LIST07", kShortText, mode);
    if (!value) return;
    std::u16string_view rest = *value;
    for (size_t column = 0; column < 5; ++column) {
      const size_t comma = rest.find(u',');
      const long width = LeadingNumber(rest.substr(0, comma));
      table_.logoWidths_[slot][column] = width > 0 && width < 10000 ? static_cast<int>(width)
                                                                    : kEnglishLogoWidths[column];
      if (comma == std::u16string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }

  // A missing key leaves the slot untouched, which is what lets built-in texts show through in
  // slot 0.
  void ReadInto(int slot, std::u16string_view section, std::u16string_view key, int mode) {
    if (auto value = ReadValue(slot, section, key, CapacityOf(section, key), mode)) {
      Store(section, key, slot, *value);
    }
  }

  std::optional<std::u16string> ReadValue(int slot, std::u16string_view section, std::u16string_view key,
                                          size_t capacity, int mode) const {
    auto value = files_.Read(table_.slots_[slot].filePath, section, key, capacity);
    // Tested before trimming, on the value as it was read. An empty value is not missing: it is
    // stored and blanks out a built-in text.
    if (!value || *value == kMissingValue) return std::nullopt;
    TrimIniValue(mode, *value);
    return value;
  }

  void Store(std::u16string_view section, std::u16string_view key, int slot, std::u16string_view text) {
    // The first store of a key creates its texts for all slots at once, empty except for the one
    // being set.
    table_.texts_[{std::u16string(section), std::u16string(key)}][slot] =
        Capped(text, CapacityOf(section, key));
  }

  const ProfileFiles& files_;
  // Held by reference, so the options have to live until Load returns.
  const LanguageLoadOptions& options_;
  const std::u16string languageFolder_;
  UiTextTable table_;
};

// Looks at slots in use and skips the rest, whose names are empty.
int UiTextTable::FindSlot(std::u16string_view name) const {
  for (int slot = 0; slot < slotCount_; ++slot) {
    if (EqualsIgnoringAsciiCase(slots_[slot].name, name)) return slot;
  }
  return -1;
}

// The returned view points into the table, so it must not outlive it. An unknown key and a key the
// slot's language lacks both read as empty.
std::u16string_view UiTextTable::Text(std::u16string_view section, std::u16string_view key, int slot) const {
  const auto found = texts_.find({std::u16string(section), std::u16string(key)});
  return found == texts_.end() ? std::u16string_view{} : std::u16string_view(found->second[ClampSlot(slot)]);
}

std::u16string_view UiTextTable::LabelSuffix(int slot) const {
  return slots_[ClampSlot(slot)].japaneseFile ? u"：" : u"";
}

// A column outside 0 to 4 has width 0 and does not reach the array.
int UiTextTable::LogoColumnWidth(int column, int slot) const {
  return column < 0 || column >= 5 ? 0 : logoWidths_[ClampSlot(slot)][column];
}

UiTextTable LoadLanguageTexts(const ProfileFiles& files, const LanguageLoadOptions& options) {
  return LanguageTextLoader(files, options).Load();
}

}  // namespace rz::utility
