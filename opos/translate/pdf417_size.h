#pragma once
#include <cstdint>
#include <optional>

namespace rz::opos {

// Layout of a PDF417 symbol: columns, rows, module width and row height factor.
struct Pdf417Layout {
  int columns = 0;
  int rows = 0;
  int module = 0;
  int rowFactor = 0;

  std::int32_t Width() const { return (17 * columns + 69) * module; }
  std::int32_t Height() const { return rows * module * rowFactor; }
};

// The first layout that holds `length` data bytes within width x height dots; none when no
// layout fits.
std::optional<Pdf417Layout> ChoosePdf417Layout(int length, std::int32_t width, std::int32_t height);

}  // namespace rz::opos
