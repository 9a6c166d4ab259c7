/*
 * Edits the custom paper list in memory, giving each new record an id and telling the caller which
 * entry to select next. AddCustomPaper does not check the name, so CanRegister and, where wanted,
 * NameOfDataFilePaper have to be asked first.
 */
#include "custom_paper_edit.h"

#include <algorithm>

#include "paper_lookup.h"

namespace rz::ui {
namespace {

char16_t Lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // Full-width capitals also lie 32 below their small letters: U+FF21 becomes U+FF41.
  if (c >= u'\xFF21' && c <= u'\xFF3A') return static_cast<char16_t>(c + 32);  // full width
  return c;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

}  // namespace

uint16_t NextFreePaperId(const CustomPaperList& list) {
  // The counter is wider than the id: a 16-bit one would wrap after 0xFFFF and the loop would
  // never end.
  for (uint32_t id = driver::kFirstCustomPaperId; id <= 0xFFFF; ++id) {
    const bool used = std::any_of(list.begin(), list.end(),
                                  [&](const CustomPaper& c) { return c.PaperId == id; });
    if (!used) return static_cast<uint16_t>(id);
  }
  return 0;
}

bool NameOfDataFilePaper(const driver::DriverData& data, std::u16string_view name) {
  const auto& papers = data.Items(driver::feature::kPapers);
  return std::any_of(papers.begin(), papers.end(),
                     [&](const driver::DriverItem& p) { return SameIgnoringCase(p.Name(), name); });
}

bool CanRegister(const CustomPaperList& list, std::u16string_view name) {
  if (name.empty()) return false;
  return std::none_of(list.begin(), list.end(), [&](const CustomPaper& c) {
    return driver::FieldText(c.Name, 32) == name;
  });
}

int AddCustomPaper(CustomPaperList& list, const CustomPaper& values, std::u16string_view name) {
  const uint16_t id = NextFreePaperId(list);
  if (id == 0) return -1;
  // Copied before the list grows, so `values` may refer to one of the list's own records.
  CustomPaper c = values;
  driver::SetFieldText(c.Name, 32, name);
  c.PaperId = id;
  std::fill(std::begin(c.link), std::end(c.link), 0);
  list.push_back(c);
  return static_cast<int>(list.size() - 1);
}

void UpdateCustomPaper(CustomPaperList& list, size_t index, const CustomPaper& values) {
  if (index >= list.size()) return;
  CustomPaper& c = list[index];
  CustomPaper updated = values;
  // Starts from the new values and puts back what belongs to the record itself. A member added to
  // CustomPaper is overwritten by an update unless it is restored here too.
  std::copy(std::begin(c.Name), std::end(c.Name), updated.Name);
  updated.PaperId = c.PaperId;
  std::copy(std::begin(c.reserved), std::end(c.reserved), updated.reserved);
  std::copy(std::begin(c.link), std::end(c.link), updated.link);
  c = updated;
}

int DeleteCustomPaper(CustomPaperList& list, size_t index) {
  // An index past the end removes nothing and selects the last entry.
  if (index >= list.size()) return list.empty() ? -1 : static_cast<int>(list.size() - 1);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  if (list.empty()) return -1;
  // Deleting entry 2 selects entry 1; deleting entry 0 selects the one that moved up into its
  // place.
  return index == 0 ? 0 : static_cast<int>(index - 1);
}

}  // namespace rz::ui
