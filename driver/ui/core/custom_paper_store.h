#pragma once
// The stored form of the custom paper list: 108-byte records one after another, or, in
// registry data written by older drivers, 100-byte records.
#include <cstdint>
#include <span>
#include <vector>

#include "custom_paper.h"

namespace rz::ui {

using driver::CustomPaper;
using driver::CustomPaperList;

inline constexpr size_t kOlderRecordSize = 100;

// True when registry data holds 100-byte records: its size is not a multiple of 108, or it is
// a multiple of 100 whose 16-bit word at byte 92 is 0.
bool IsOlderPaperData(std::span<const uint8_t> data);

// The 100-byte records converted to 108-byte ones (count = size / 100).
std::vector<uint8_t> ConvertOlderPaperData(std::span<const uint8_t> data);

// The records of stored data (registry data in the older form converted first). Records are
// checked: a name without terminator is cut to 31 characters; a record whose id is below 700
// or already used, whose kind is outside 0..3, or whose print width or length is not positive
// is dropped. A remainder shorter than a record is ignored.
CustomPaperList ParseCustomPapers(std::span<const uint8_t> data, bool fromRegistry);

// The list as stored: count × 108 bytes, links zero.
std::vector<uint8_t> SerializeCustomPapers(const CustomPaperList& list);

}  // namespace rz::ui
