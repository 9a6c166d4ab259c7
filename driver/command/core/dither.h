#pragma once
// Ordered-dither matrices of the two-colour mode, chosen per job by dmDitherType.
#include <cstdint>
#include <vector>

namespace rz::cmnd {

struct DitherMatrix {
  int width = 8;
  int height = 8;
  std::vector<uint8_t> cells;  // row-major, index = row × width + column

  int Cells() const { return width * height; }
  uint8_t At(int row, int column) const {
    return cells[(row % height) * width + (column % width)];
  }
};

// 258: 4 × 4; 259: 6 × 6; any other value: 8 × 8.
DitherMatrix ChooseDither(uint32_t ditherType);

}  // namespace rz::cmnd
