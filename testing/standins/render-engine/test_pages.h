#pragma once
// Test pages rendered with GDI into a 1-bit DIB: 576 dots wide, top row first, a set bit white.
#include <cstdint>
#include <vector>

namespace rz::standins {

struct PageImage {
  int width = 576;
  int height = 0;
  int stride = 72;
  std::vector<uint8_t> bits;

  bool Black(int x, int y) const { return !(bits[y * stride + x / 8] & (0x80 >> (x % 8))); }
};

// Page `number` (1-based): a frame, text, a diagonal, a box at the right edge (beyond dot 568)
// and blank rows between, so that bands hold blank and inked runs.
PageImage RenderTestPage(int number, int height = 480);

}  // namespace rz::standins
