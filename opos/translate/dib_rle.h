#pragma once
#include <cstdint>
#include <span>

#include "opos/translate/dib.h"

namespace rz::opos {

// Run-length compressions of the info header.
inline constexpr std::uint32_t kDibRle8 = 1;
inline constexpr std::uint32_t kDibRle4 = 2;

// The most bytes of pixel rows a run-length image may unpack to.
inline constexpr std::uint64_t kMaxRleImageBytes = 64u << 20;

// Unpacks run-length pixel data into `image.pixels`, whose width, height (bottom row first),
// bit count (8 for RLE8, 4 for RLE4) and stride are set and whose rows are zeroed. Pixels the
// data leaves out stay index 0. False when a run, an absolute block or a delta leaves the
// image, or the data ends inside a code.
bool DecodeDibRle(std::span<const std::uint8_t> encoded, DibImage& image);

}  // namespace rz::opos
