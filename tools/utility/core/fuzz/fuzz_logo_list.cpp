// Logo list files: the input (UTF-16) split at U+0000 gives CNT and then each entry's CHECK,
// FILE_, KEYCD, COLOR and GRADATION values; the loader reads, checks and mends the list, and
// it is written back and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/memory_profile_files.h"
#include "logo_list.h"

// Builds a list file in a MemoryProfileFiles store from the input and loads it under rules derived
// from the input's length. A returned list must hold at most kMaxLogoEntries entries, with every
// key in range and no key twice, or the run traps. The list then goes to a second path, whose
// count must match, and a copy is sorted last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz::utility;
  std::vector<std::u16string> values(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) {
      values.emplace_back();
    } else {
      values.back() += c;
    }
  }
  testing::MemoryProfileFiles files;
  const std::u16string path = u"C:\\U\\list.flr";
  files.Put(path, kLogoListSection, u"CNT", values[0]);
  const char16_t* keys[] = {u"CHECK", u"FILE_", u"KEYCD", u"COLOR", u"GRADATION"};
  for (size_t v = 1; v < values.size(); ++v) {
    // Five values make one entry: v = 7 gives n = 2 and keys[1], so the name is FILE_002.
    // GRADATION is padded to two digits instead, so v = 10 gives GRADATION02, as the loader spells
    // it.
    const size_t n = (v - 1) / 5 + 1;
    const std::u16string number = n < 10 ? u"00" : n < 100 ? u"0" : u"";
    std::u16string name = keys[(v - 1) % 5];
    std::u16string digits;
    for (size_t k = n; k > 0; k /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + k % 10));
    name += (name == u"GRADATION" ? (n < 10 ? u"0" : u"") : number) + digits;
    files.Put(path, kLogoListSection, name, values[v]);
  }
  const std::vector<uint16_t> registered{0x2020, 0x2021};
  LogoLoadRules rules{size % 2 == 0, size % 3 == 0, static_cast<uint32_t>(size * 100), registered};
  int answers = 0;
  const auto list = LoadLogoList(
      files, path, rules,
      [](const LogoListRecord& record, uint32_t& room) {
        room = static_cast<uint32_t>(record.path.size() * 10);
        // An empty path fails to measure, which drives the loader's failure branch.
        return record.path.empty() ? -50 : 0;
      },
      [&answers](LogoLoadNotice, int, std::u16string_view) { return ++answers % 3 != 0; });
  if (!list) return 0;
  if (list->size() > kMaxLogoEntries) __builtin_trap();
  for (size_t i = 0; i < list->size(); ++i) {
    if (!IsLogoKeyInRange((*list)[i].key)) __builtin_trap();
    for (size_t j = 0; j < i; ++j) {
      if ((*list)[i].key == (*list)[j].key) __builtin_trap();
    }
  }
  const std::u16string copy = u"C:\\U\\copy.flr";
  WriteLogoList(files, copy, *list, u"2", u"16");
  if (ReadLogoListCount(files, copy) != static_cast<long>(list->size())) __builtin_trap();
  std::vector<LogoEntry> sorted = *list;
  // An empty list passes last = -1 and the sort does nothing; column 0 has no comparison and keeps
  // the order.
  SortListItems(sorted, 0, static_cast<long>(sorted.size()) - 1, LogoEntryGreater{static_cast<int>(size % 6)},
                static_cast<int>(size % 2));
  return 0;
}
