/*
 * Maps the engine's raw block onto named fields, byte for byte. One-byte packing and the
 * static_asserts pin the layout, so CommandGenerator can copy the block in whole into the job.
 * Band calls then take geometry and row ranges from it, while the page and document ends read its
 * last fields.
 */
#pragma once
// Band information handed over by the rendering engine (escape 16000), 2320 bytes.
#include <cstddef>
#include <cstdint>

namespace rz::cmnd {

inline constexpr uint32_t kBandInfoSize = 2320;
inline constexpr int kRowRanges = 40;
inline constexpr int32_t kRangeModeOn = 2;

#pragma pack(push, 1)
struct RowRange {
  uint8_t reserved0[8];
  int32_t firstRow;
  uint8_t reserved12[4];
  int32_t rowCount;
  uint8_t reserved20[4];
  uint64_t marker;  // non-zero: the entry is in use
  int32_t flag;     // non-zero: the rows are in range mode
  uint8_t reserved36[20];
};

// The sizes add up as 48 bytes before the ranges, 40 × 56 = 2240 for them, then 32 more: 2320.
struct BandInfo {
  uint8_t reserved0[4];
  int32_t stride;
  int32_t width;
  int32_t height;
  int32_t left, top, right, bottom;
  uint8_t extra[16];
  RowRange ranges[kRowRanges];
  int32_t rangeMode;
  uint8_t reserved2292[16];
  // Only the low 16 bits are used, as the feed at a page's end when PaperKind is 0.
  int32_t endFeed;
  int32_t endWithStatusCommand;
  uint8_t reserved2316[4];
};
#pragma pack(pop)

static_assert(sizeof(RowRange) == 56);
static_assert(offsetof(RowRange, firstRow) == 8);
static_assert(offsetof(RowRange, rowCount) == 16);
static_assert(offsetof(RowRange, marker) == 24);
static_assert(offsetof(RowRange, flag) == 32);
static_assert(sizeof(BandInfo) == kBandInfoSize);
static_assert(offsetof(BandInfo, stride) == 4);
static_assert(offsetof(BandInfo, left) == 16);
static_assert(offsetof(BandInfo, extra) == 32);
static_assert(offsetof(BandInfo, ranges) == 48);
static_assert(offsetof(BandInfo, rangeMode) == 2288);
static_assert(offsetof(BandInfo, endFeed) == 2308);
static_assert(offsetof(BandInfo, endWithStatusCommand) == 2312);

}  // namespace rz::cmnd
