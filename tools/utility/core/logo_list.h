#pragma once
// Logo list files (".flr" and "Zenqutyl.dat"): UTF-16 INI files of one [BITMAPFILE] section,
// the keys of the logo file list, and the generic sort of the utility's lists.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logo_entry.h"
#include "profile_files.h"
#include "utility_ini.h"

namespace rz::utility {

inline constexpr char16_t kLogoListSection[] = u"BITMAPFILE";
inline constexpr char16_t kDefaultLogoListName[] = u"Zenqutyl.dat";
inline constexpr size_t kLogoListValueCapacity = 521;

// Byte-order mark and "[BITMAPFILE]" with CR LF in UTF-16: 30 bytes.
std::vector<uint8_t> NewLogoListStart();

// Where the file name starts: after the drive and directory.
uint16_t LogoNameOffset(std::u16string_view path);

enum class LogoPathKind { kLocal, kUnc, kDevice };
// "\\.\" and "\\?\" name devices or bypass the file system's checks; "\\server\..." is another
// computer (either slash).
LogoPathKind ClassifyLogoPath(std::u16string_view path);

// One entry as the file holds it; the size is measured again by the loader.
struct LogoListRecord {
  bool checked = true;
  std::u16string path;
  uint16_t key = 0;
  bool twoColours = false;
  bool sixteenLevels = false;
};

// CNT; 0 when missing or not a number.
long ReadLogoListCount(const ProfileFiles& files, const std::u16string& path);
// Entry `number` (1-based). A model without two colours always reads one colour.
LogoListRecord ReadLogoListRecord(const ProfileFiles& files, const std::u16string& path, int number,
                                  bool twoColourModel);
// CNT and each entry's six keys; keys of numbers beyond the new count are removed. The
// gradation texts are the UI's "2" and "16". False when a write failed.
bool WriteLogoList(ProfileFiles& files, const std::u16string& path, std::span<const LogoEntry> entries,
                   std::u16string_view twoLevels, std::u16string_view sixteenLevels);

// What the loader tells the user; the answer says whether to go on (OK) or not (Cancel).
enum class LogoLoadNotice {
  kNotAList,       // CNT 0 or missing in a file other than ".dat": the file's name
  kPictureFailed,  // an entry could not be measured: its code and path
  kOverCapacity,   // user mode: the checked entries exceed the remaining space
  kTooMany,        // a 61st entry
  kOtherComputer,  // the first path on another computer: load such paths?
  kKeysChanged,    // keys out of range or repeated got free keys: "name: key" lines
};
struct LogoLoadRules {
  bool userMode = false;  // the user's Load: capacity checked
  bool twoColourModel = false;
  uint32_t remaining = 0;
  std::span<const uint16_t> registered{};
};
// The picture's size for an entry: 0 or the utility's code.
using MeasureLogo = std::function<int(const LogoListRecord& record, uint32_t& size)>;
using LogoLoadAnswer = std::function<bool(LogoLoadNotice notice, int code, std::u16string_view text)>;

// Reads the list; nullopt when the file holds no list (the page's list stays as it was).
// Entries that fail, device paths and declined paths on other computers are skipped.
std::optional<std::vector<LogoEntry>> LoadLogoList(const ProfileFiles& files, const std::u16string& path,
                                                   const LogoLoadRules& rules, const MeasureLogo& measure,
                                                   const LogoLoadAnswer& answer);

// Both bytes within 20 to 7E.
bool IsLogoKeyInRange(uint16_t key);
// From 2020 upwards (low byte 20 to 7E, then the next high byte), the first key neither
// registered nor in the list; 0 when none is left.
uint16_t FirstFreeLogoKey(std::span<const uint16_t> registered, std::span<const LogoEntry> entries);
// Gives each entry whose key is out of range or repeats an earlier entry's key the first free
// key; the indexes of the entries changed.
std::vector<size_t> MendLogoKeys(std::vector<LogoEntry>& entries, std::span<const uint16_t> registered);

// The utility's list sort: quicksort with the first item as pivot; direction 0 ascending, 1
// descending; `greater(a, b)` says whether a sorts after b by its column. A column without a
// comparison keeps the order.
template <class Item, class Greater>
void SortListItems(std::vector<Item>& items, long first, long last, Greater greater, int direction) {
  if (!greater.Compares()) return;
  while (first < last) {
    long m = first;
    for (long j = first + 1; j <= last; ++j) {
      bool after = greater(items[static_cast<size_t>(j)], items[static_cast<size_t>(first)]);
      if (direction == 0) after = !after;
      if (after) std::swap(items[static_cast<size_t>(++m)], items[static_cast<size_t>(j)]);
    }
    std::swap(items[static_cast<size_t>(first)], items[static_cast<size_t>(m)]);
    SortListItems(items, first, m - 1, greater, direction);
    first = m + 1;
  }
}

// Column comparisons of the three lists.
struct LogoEntryGreater {
  int column;  // 1 file name, 2 size, 3 key, 4 two colours, 5 gradation
  bool Compares() const { return column >= 1 && column <= 5; }
  bool operator()(const LogoEntry& a, const LogoEntry& b) const;
};
struct LanRecordGreater {
  int column;  // 0 IP address, 1 MAC address
  bool Compares() const { return column == 0 || column == 1; }
  bool operator()(const LanPrinterRecord& a, const LanPrinterRecord& b) const;
};
struct KeyGreater {
  int column;
  bool Compares() const { return column == 0; }
  bool operator()(uint16_t a, uint16_t b) const { return a > b; }
};

}  // namespace rz::utility
