#pragma once
// The UI text table: every text the utility shows, one slot per loaded language.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "profile_files.h"

namespace rz::utility {

inline constexpr int kMaxLanguageSlots = 12;
inline constexpr int kNoJapaneseSlot = 12;
inline constexpr std::u16string_view kMessageSection = u"MSG Data";
inline constexpr std::array<std::u16string_view, 5> kTabSections{u"Memory Switch 1", u"Memory Switch 2", u"Print",
                                                                u"Hardware", u"Interface"};

struct LanguageSlot {
  std::u16string name;
  std::u16string filePath;
  std::u16string manualPath;
  bool japaneseFile = false;  // its labels end with a full-width colon
};

class UiTextTable {
 public:
  int SlotCount() const { return slotCount_; }
  const LanguageSlot& Slot(int slot) const { return slots_[ClampSlot(slot)]; }
  int JapaneseSlot() const { return japaneseSlot_; }
  // First slot whose language name is `name` (case of A-Z ignored), or -1.
  int FindSlot(std::u16string_view name) const;

  // The text of a section's key in the slot; empty for an unknown text.
  std::u16string_view Text(std::u16string_view section, std::u16string_view key, int slot) const;
  std::u16string_view Message(std::u16string_view key, int slot) const { return Text(kMessageSection, key, slot); }
  // "：" for the Japanese file's slot, else empty.
  std::u16string_view LabelSuffix(int slot) const;
  // Width of logo list column 0..4 in the slot.
  int LogoColumnWidth(int column, int slot) const;

 private:
  friend class LanguageTextLoader;
  using Key = std::pair<std::u16string, std::u16string>;
  static int ClampSlot(int slot) { return slot < 0 || slot >= kMaxLanguageSlots ? 0 : slot; }

  int slotCount_ = 1;
  int japaneseSlot_ = kNoJapaneseSlot;
  std::array<LanguageSlot, kMaxLanguageSlots> slots_{};
  std::map<Key, std::array<std::u16string, kMaxLanguageSlots>> texts_;
  std::array<std::array<int, 5>, kMaxLanguageSlots> logoWidths_{};
};

struct LanguageLoadOptions {
  std::u16string programFolder;
  bool builtInJapanese = false;  // a Japanese region (JAPAN, JAPANK)
  int chineseVariant = 2;        // 0 simplified, 1 traditional, 2 none
};

// Builds the table from the built-in texts and the language files found in "<folder>\Language".
UiTextTable LoadLanguageTexts(const ProfileFiles& files, const LanguageLoadOptions& options);

}  // namespace rz::utility
