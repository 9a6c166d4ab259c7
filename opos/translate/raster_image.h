#pragma once
#include <cstdint>
#include <vector>

namespace rz::opos {

// Printer raster data of one image: rows of bytes, first row first, most significant bit
// leftmost, a set bit prints a dot.
struct RasterImage {
  std::int32_t rows = 0;
  std::int32_t width = 0;  // dots per row the image occupies
  std::vector<std::uint8_t> plane1;
  std::vector<std::uint8_t> plane2;  // empty for one plane
  std::int32_t planeBytes = 0;       // rows x row bytes: the size of each plane
  std::int32_t position = -1;        // -1 left, -2 centre, -3 right, or a dot position

  bool HasSecondPlane() const { return !plane2.empty(); }
};

}  // namespace rz::opos
