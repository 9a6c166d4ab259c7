#pragma once
// A one- or two-colour picture in raster form, as the graphics commands carry it.
#include <cstddef>
#include <vector>

#include "bytes.h"

namespace rzsim {

struct GraphicImage {
  int width = 0;              // dots
  int height = 0;             // rows
  std::vector<Bytes> planes;  // first colour, then second; rows of BytesPerRow(), leftmost dot in bit 7

  int BytesPerRow() const { return (width + 7) / 8; }
  std::size_t PlaneBytes() const { return static_cast<std::size_t>(BytesPerRow()) * height; }
  std::size_t StoredBytes() const { return PlaneBytes() * planes.size(); }
};

}  // namespace rzsim
