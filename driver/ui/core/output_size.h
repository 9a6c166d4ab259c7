#pragma once
// The output-size reduction of the Paper page.
#include <cstdint>

namespace rz::ui {

// A paper's printable width and length, 0.1 mm.
struct PrintableSize {
  int32_t width = 0, length = 0;
};

// The reduction (percent) that prints paper `from` on paper `to`: the smallest of the width and
// length ratios, each in 0.1 mm and in dots. 0 when `from` has no printable area.
int Reduction(PrintableSize from, PrintableSize to);

}  // namespace rz::ui
