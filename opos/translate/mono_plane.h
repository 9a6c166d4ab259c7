#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rz::opos {

// A 1-bit image whose width is a multiple of 8; rows bottom row first; a set bit is a white
// pixel (no dot).
struct MonoPlane {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> bits;

  MonoPlane() = default;
  MonoPlane(std::int32_t planeWidth, std::int32_t planeHeight)
      : width(planeWidth), height(planeHeight), bits(RowBytes() * static_cast<std::size_t>(planeHeight)) {}

  std::size_t RowBytes() const { return static_cast<std::size_t>(width) / 8; }
  bool IsWhite(std::int32_t x, std::int32_t y) const {
    return (bits[static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
  }
  void SetWhite(std::int32_t x, std::int32_t y) {
    bits[static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) / 8] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
};

// Sets bit x of a raster row, most significant bit first.
inline void SetRasterBit(std::uint8_t* row, std::int64_t x) {
  row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}
inline bool GetRasterBit(const std::uint8_t* row, std::int64_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

}  // namespace rz::opos
