/*
 * Reads, checks and writes logo lists, hands out printer keys and compares rows for sorting.
 * LoadLogoList takes the count, then reads, classifies and measures each record before it becomes
 * an entry, and mends the keys once all entries are in. Questions and notices go through the
 * caller's answer function, but only the replies about failed pictures and other computers steer
 * the load. WriteLogoList spells the key names with the same padding as the reader, so the two
 * must change together.
 */
#include "logo_list.h"

#include <algorithm>
#include <cstdio>

#include "ini_value.h"

namespace rz::utility {
namespace {

constexpr uint16_t kFirstKey = 0x2020;

// Pads with zeros but never cuts: FILE_ with 7 and 3 digits gives FILE_007, and 1000 gives
// FILE_1000. With an empty key it turns a number into plain decimal text.
std::u16string Numbered(std::u16string_view key, int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  std::u16string out(key);
  for (const char* c = text; *c; ++c) out.push_back(static_cast<char16_t>(*c));
  return out;
}

std::u16string Ascii(const char* text) {
  std::u16string out;
  for (; *text; ++text) out.push_back(static_cast<char16_t>(*text));
  return out;
}

// A value as read into the 522-character buffer; missing keys read as U+0001.
std::u16string ReadValue(const ProfileFiles& files, const std::u16string& path, std::u16string_view key) {
  return files.Read(path, kLogoListSection, key, kLogoListValueCapacity).value_or(kMissingValue);
}

std::u16string ReadTrimmed(const ProfileFiles& files, const std::u16string& path, std::u16string_view key) {
  std::u16string value = ReadValue(files, path, key);
  TrimIniValue(0, value);
  return value;
}

// Anything but FALSE counts as true, so a missing CHECK reads as checked, and a missing COLOR as
// two colours on a model that has them.
bool ReadsChecked(std::u16string_view value) { return !EqualsIgnoringAsciiCase(value, u"FALSE"); }

// Reads hex digits up to the first other character. Of a longer number the last four digits
// remain: 12345 gives 0x2345. A missing value gives 0, which is out of range and is mended later.
uint16_t HexKey(std::u16string_view text) {
  uint32_t value = 0;
  for (char16_t c : text) {
    int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10
              : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (digit < 0) break;
    value = (value << 4 | static_cast<uint32_t>(digit)) & 0xFFFFF;
  }
  return static_cast<uint16_t>(value);
}

// The low byte runs from 0x20 to 0x7E and then carries: 0x207E is followed by 0x2120. After 0x7E7E
// comes 0x7F20, which is out of range and ends the search in FirstFreeLogoKey.
uint16_t NextKey(uint16_t key) {
  return (key & 0xFF) >= 0x7E ? static_cast<uint16_t>((key & 0xFF00) + 0x0100 + 0x20) : static_cast<uint16_t>(key + 1);
}

}  // namespace

std::vector<uint8_t> NewLogoListStart() {
  // FF FE marks little-endian UTF-16, hence each ASCII character is followed by a zero byte.
  std::vector<uint8_t> start{0xFF, 0xFE};
  for (char c : std::string("[BITMAPFILE]\r\n")) {
    start.push_back(static_cast<uint8_t>(c));
    start.push_back(0);
  }
  return start;
}

uint16_t LogoNameOffset(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) return static_cast<uint16_t>(slash + 1);
  // A drive without a slash still counts as a prefix: C:a.bmp gives 2, while C:\U\a.bmp gives 5
  // through the last slash.
  return path.size() >= 2 && path[1] == u':' ? 2 : 0;
}

LogoPathKind ClassifyLogoPath(std::u16string_view path) {
  auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (path.size() < 2 || !slash(path[0]) || !slash(path[1])) return LogoPathKind::kLocal;
  // The dot or question mark must stand alone between slashes: \\.\x is a device path, but \\.x\y
  // is taken as another computer. Testing the size first keeps path[3] within the text.
  if (path.size() >= 3 && (path[2] == u'.' || path[2] == u'?') && (path.size() == 3 || slash(path[3]))) {
    return LogoPathKind::kDevice;
  }
  return LogoPathKind::kUnc;
}

long ReadLogoListCount(const ProfileFiles& files, const std::u16string& path) {
  const long count = LeadingNumber(ReadTrimmed(files, path, u"CNT"));
  // A negative count becomes 0, so callers need to test only for 0.
  return count > 0 ? count : 0;
}

LogoListRecord ReadLogoListRecord(const ProfileFiles& files, const std::u16string& path, int number,
                                  bool twoColourModel) {
  LogoListRecord record;
  record.checked = ReadsChecked(ReadTrimmed(files, path, Numbered(u"CHECK", number, 3)));
  // A path may hold ";": only trailing blanks go.
  record.path = ReadValue(files, path, Numbered(u"FILE_", number, 3));
  while (record.path.size() > 1 && (record.path.back() == u' ' || record.path.back() == u'\t')) record.path.pop_back();
  // An absent path becomes the same as an empty one, so the marker never reaches the classifier or
  // the measuring function.
  if (record.path == kMissingValue) record.path.clear();
  record.key = HexKey(ReadTrimmed(files, path, Numbered(u"KEYCD", number, 3)));
  record.twoColours = twoColourModel && ReadsChecked(ReadTrimmed(files, path, Numbered(u"COLOR", number, 3)));
  // GRADATION numbers have two digits where the other keys have three. A missing value reads as 0
  // and so not as sixteen levels.
  record.sixteenLevels = LeadingNumber(ReadTrimmed(files, path, Numbered(u"GRADATION", number, 2))) == 16;
  return record;
}

bool WriteLogoList(ProfileFiles& files, const std::u16string& path, std::span<const LogoEntry> entries,
                   std::u16string_view twoLevels, std::u16string_view sixteenLevels) {
  // The old count must be read before CNT is overwritten, since it tells which numbered keys are
  // left over.
  const long former = ReadLogoListCount(files, path);
  bool ok = files.Write(path, kLogoListSection, u"CNT", Numbered(u"", static_cast<int>(entries.size()), 1));
  for (size_t i = 0; i < entries.size(); ++i) {
    const LogoEntry& entry = entries[i];
    const int n = static_cast<int>(i + 1);
    char key[8];
    std::snprintf(key, sizeof key, "%04X", entry.key);
    const std::pair<std::u16string, std::u16string> values[] = {
        {Numbered(u"CHECK", n, 3), entry.checked ? u"TRUE" : u"FALSE"},
        {Numbered(u"FILE_", n, 3), entry.path},
        {Numbered(u"DTLEN", n, 3), Numbered(u"", static_cast<int>(entry.size), 1)},
        {Numbered(u"KEYCD", n, 3), Ascii(key)},
        {Numbered(u"COLOR", n, 3), entry.twoColours == 1 ? u"TRUE" : u"FALSE"},
        {Numbered(u"GRADATION", n, 2), std::u16string(entry.gradation == 1 ? sixteenLevels : twoLevels)},
    };
    // The write stands before "&& ok", so one failure does not stop the later writes but still
    // makes the result false.
    for (const auto& [name, value] : values) ok = files.Write(path, kLogoListSection, name, value) && ok;
  }
  // Going from five entries to three removes the keys numbered 4 and 5; a list that grew or kept
  // its length removes nothing.
  for (long n = static_cast<long>(entries.size()) + 1; n <= former; ++n) {
    const int number = static_cast<int>(n);
    for (const auto& name : {Numbered(u"CHECK", number, 3), Numbered(u"FILE_", number, 3),
                             Numbered(u"DTLEN", number, 3), Numbered(u"KEYCD", number, 3),
                             Numbered(u"COLOR", number, 3), Numbered(u"GRADATION", number, 2)}) {
      ok = files.Write(path, kLogoListSection, name, std::nullopt) && ok;
    }
  }
  return ok;
}

std::optional<std::vector<LogoEntry>> LoadLogoList(const ProfileFiles& files, const std::u16string& path,
                                                   const LogoLoadRules& rules, const MeasureLogo& measure,
                                                   const LogoLoadAnswer& answer) {
  const long count = ReadLogoListCount(files, path);
  if (count == 0) {
    const std::u16string_view name = std::u16string_view(path).substr(LogoNameOffset(path));
    const size_t dot = name.rfind(u'.');
    // A .dat file, in any letter case, may be empty without a notice; the result is nullopt either
    // way.
    if (dot == std::u16string_view::npos || !EqualsIgnoringAsciiCase(name.substr(dot), u".dat")) {
      answer(LogoLoadNotice::kNotAList, 0, name);
    }
    return std::nullopt;
  }
  std::vector<LogoEntry> entries;
  uint64_t total = 0;
  // Empty means not asked yet. The first such path triggers the question, and its answer then
  // holds for all later ones.
  std::optional<bool> otherComputers;  // asked once per load
  for (long n = 1; n <= count; ++n) {
    const LogoListRecord record = ReadLogoListRecord(files, path, static_cast<int>(n), rules.twoColourModel);
    const LogoPathKind kind = ClassifyLogoPath(record.path);
    if (kind == LogoPathKind::kUnc && !otherComputers) {
      otherComputers = answer(LogoLoadNotice::kOtherComputer, 0, record.path);
    }
    if (kind == LogoPathKind::kUnc && !*otherComputers) continue;
    uint32_t size = 0;
    // Device paths and paths beyond the entry's capacity are not opened.
    const bool openable = kind != LogoPathKind::kDevice && record.path.size() < kLogoPathCapacity;
    // When the path is not openable, measure is not called and the entry fails with -50 like an
    // unmeasurable picture.
    const int code = openable ? measure(record, size) : -50;
    if (code != 0) {
      // A refusal ends the loop but keeps the entries loaded so far; going on skips just this one.
      if (!answer(LogoLoadNotice::kPictureFailed, code, record.path)) break;
      continue;
    }
    // Only checked entries use up space. The 64-bit total can't wrap as 32-bit sizes are added.
    if (record.checked) total += size;
    // The test comes before the entry is added, so the one that exceeds the space is left out
    // along with all that follow. With 1000 remaining and checked sizes of 600 and 500, the total
    // reaches 1100 at the second and one entry is kept.
    if (rules.userMode && total > rules.remaining) {
      answer(LogoLoadNotice::kOverCapacity, 0, {});
      break;
    }
    // Exactly 60 entries load without a notice; it appears only when one more passes the checks
    // above. Skipped records don't count.
    if (entries.size() >= kMaxLogoEntries) {
      answer(LogoLoadNotice::kTooMany, 0, {});
      break;
    }
    LogoEntry& entry = entries.emplace_back();
    entry.checked = record.checked;
    entry.path = record.path;
    entry.nameOffset = LogoNameOffset(entry.path);
    entry.size = size;
    entry.key = record.key;
    entry.twoColours = record.twoColours ? 1 : 0;
    entry.gradation = record.sixteenLevels ? 1 : 0;
  }
  // Mending waits for the full list, because a free key must differ from the keys of later entries
  // too.
  const std::vector<size_t> changed = MendLogoKeys(entries, rules.registered);
  if (!changed.empty()) {
    std::u16string lines;
    for (size_t i : changed) {
      char key[8];
      std::snprintf(key, sizeof key, "%04X", entries[i].key);
      lines += std::u16string(entries[i].FileName()) + u": " + Ascii(key) + u"\n";
    }
    // Drops the line feed after the last line; the list of changes is not empty here, so there is
    // one to drop.
    lines.pop_back();
    answer(LogoLoadNotice::kKeysChanged, 0, lines);
  }
  return entries;
}

bool IsLogoKeyInRange(uint16_t key) {
  // Each byte is tested separately, so 0x207F is out of range although it lies between 0x2020 and
  // 0x7E7E.
  const int low = key & 0xFF, high = key >> 8;
  return low >= 0x20 && low <= 0x7E && high >= 0x20 && high <= 0x7E;
}

uint16_t FirstFreeLogoKey(std::span<const uint16_t> registered, std::span<const LogoEntry> entries) {
  auto taken = [&](uint16_t key) {
    return std::find(registered.begin(), registered.end(), key) != registered.end() ||
           std::any_of(entries.begin(), entries.end(), [key](const LogoEntry& e) { return e.key == key; });
  };
  // Searches from the start on each call, so a key that became free is found again. The caller
  // must put the result into the list before asking for another, or it gets the same key.
  for (uint16_t key = kFirstKey; IsLogoKeyInRange(key); key = NextKey(key)) {
    if (!taken(key)) return key;
  }
  return 0;
}

// The first entry with a key keeps it and later ones lose it. Entries whose key is already
// registered are not changed; the registered keys only limit which new ones are handed out.
std::vector<size_t> MendLogoKeys(std::vector<LogoEntry>& entries, std::span<const uint16_t> registered) {
  std::vector<size_t> wrong;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint16_t key = entries[i].key;
    const bool repeated = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                                      [key](const LogoEntry& e) { return e.key == key; });
    if (!IsLogoKeyInRange(key) || repeated) wrong.push_back(i);
  }
  // Clear the wrong keys first so that none of them holds a free key back.
  for (size_t i : wrong) entries[i].key = 0;
  // Each new key is stored before the next search, so no two are alike. With nothing registered,
  // keys 2021, 2021 and 0 become 2021, 2020 and 2022.
  for (size_t i : wrong) entries[i].key = FirstFreeLogoKey(registered, entries);
  return wrong;
}

// Equal values give false, and so does a column outside 1 to 5, which SortListItems already turns
// away through Compares. File names compare by code unit, so "a" sorts after "Z".
bool LogoEntryGreater::operator()(const LogoEntry& a, const LogoEntry& b) const {
  switch (column) {
    case 1:
      return a.FileName() > b.FileName();
    case 2:
      // Sizes compare as signed numbers, so 0x80000000 and above sort below 0.
      return static_cast<int32_t>(a.size) > static_cast<int32_t>(b.size);
    case 3:
      return a.key > b.key;
    case 4:
      return a.twoColours > b.twoColours;
    case 5:
      return a.gradation > b.gradation;
    default:
      return false;
  }
}

// Unknown columns give false for both orders of a pair, which matches Compares refusing them.
bool LanRecordGreater::operator()(const LanPrinterRecord& a, const LanPrinterRecord& b) const {
  if (column == 0) return a.address > b.address;
  if (column == 1) return a.mac > b.mac;
  return false;
}

}  // namespace rz::utility
