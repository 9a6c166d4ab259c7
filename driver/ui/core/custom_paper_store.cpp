/*
 * Converts custom paper lists to and from their stored bytes, which are fixed-size records laid
 * end to end. Registry data may still have an older record layout; ParseCustomPapers detects and
 * converts it first, then drops invalid and duplicate records.
 */
#include "custom_paper_store.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace rz::ui {
namespace {

constexpr size_t kRecordSize = sizeof(CustomPaper);

uint16_t Word(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

bool Valid(const CustomPaper& c) {
  return c.PaperId >= driver::kFirstCustomPaperId && c.PaperKind >= 0 && c.PaperKind <= 3 &&
         c.PrintWidth > 0 && c.PaperLength > 0;
}

}  // namespace

bool IsOlderPaperData(std::span<const uint8_t> data) {
  if (data.size() % kRecordSize != 0) return true;
  // Data that fits both record sizes is told apart by the word at 92; the size test keeps that
  // read inside the data and makes empty data count as current.
  return data.size() % kOlderRecordSize == 0 && data.size() > 93 && Word(data, 92) == 0;
}

std::vector<uint8_t> ConvertOlderPaperData(std::span<const uint8_t> data) {
  const size_t count = data.size() / kOlderRecordSize;
  std::vector<uint8_t> out(count * kRecordSize, 0);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* from = data.data() + i * kOlderRecordSize;
    CustomPaper c{};
    std::memcpy(&c, from, 90);  // name, width, length, margins, id
    c.PaperKind = 0;
    // The older record has no print width, so it takes the paper width.
    c.PrintWidth = static_cast<int16_t>(c.PaperWidth & 0xFFFF);
    std::memcpy(out.data() + i * kRecordSize, &c, kRecordSize);
  }
  return out;
}

CustomPaperList ParseCustomPapers(std::span<const uint8_t> data, bool fromRegistry) {
  std::vector<uint8_t> converted;
  if (fromRegistry && IsOlderPaperData(data)) {
    converted = ConvertOlderPaperData(data);
    // The span now points into `converted`, which is declared outside the block so that it
    // outlives the loop below.
    data = converted;
  }
  CustomPaperList list;
  std::set<uint16_t> ids;
  for (size_t at = 0; at + kRecordSize <= data.size(); at += kRecordSize) {
    CustomPaper c;
    std::memcpy(&c, data.data() + at, kRecordSize);
    c.Name[31] = 0;
    std::fill(std::begin(c.link), std::end(c.link), 0);
    // The first record with an id wins. Validity is tested first, so an invalid record does not
    // claim its id and block a later valid one.
    if (!Valid(c) || !ids.insert(c.PaperId).second) continue;
    list.push_back(c);
  }
  return list;
}

std::vector<uint8_t> SerializeCustomPapers(const CustomPaperList& list) {
  std::vector<uint8_t> out(list.size() * kRecordSize, 0);
  for (size_t i = 0; i < list.size(); ++i) {
    CustomPaper c = list[i];
    // Cleared in a copy, so the caller's list keeps its links while the stored bytes carry none.
    std::fill(std::begin(c.link), std::end(c.link), 0);
    std::memcpy(out.data() + i * kRecordSize, &c, kRecordSize);
  }
  return out;
}

}  // namespace rz::ui
