/*
 * Picks the size of a PDF417 symbol for a given data length and a box in dots. The length becomes
 * a codeword count, and a search over columns and rows takes the first pair that holds it and for
 * which FitModule finds a scale. If no pair fits the box, Fallback tries again at the smallest
 * scale and ignores the height.
 */
#include "opos/translate/pdf417_size.h"

namespace rz::opos {
namespace {

constexpr int kMaxColumns = 30;
constexpr int kMinRows = 3;
constexpr int kMaxRows = 90;

// Largest module, then largest row factor, that fit columns x rows in the box.
std::optional<Pdf417Layout> FitModule(int columns, int rows, std::int32_t width, std::int32_t height) {
  // With 1 column, 10 rows and a box of 400 x 100, modules 8 to 5 are too wide (86 * 5 = 430).
  // Module 4 fits, and factor 2 gives a height of 80. A module for which no factor fits gives way
  // to the next smaller one.
  for (int module = 8; module >= 2; --module) {
    if ((17 * columns + 69) * module > width) {
      continue;
    }
    for (int factor = 8; factor >= 2; --factor) {
      if (rows * module * factor <= height) {
        return Pdf417Layout{columns, rows, module, factor};
      }
    }
  }
  return std::nullopt;
}

std::optional<Pdf417Layout> ColumnsFirst(int codewords, std::int32_t width, std::int32_t height) {
  for (int columns = 1; columns <= kMaxColumns; ++columns) {
    for (int rows = kMinRows; rows <= kMaxRows; ++rows) {
      if (columns * rows >= codewords) {
        if (auto layout = FitModule(columns, rows, width, height)) {
          return layout;
        }
      }
    }
  }
  return std::nullopt;
}

std::optional<Pdf417Layout> RowsFirst(int codewords, std::int32_t width, std::int32_t height) {
  for (int rows = kMinRows; rows <= kMaxRows; ++rows) {
    for (int columns = 1; columns <= kMaxColumns; ++columns) {
      if (columns * rows >= codewords) {
        if (auto layout = FitModule(columns, rows, width, height)) {
          return layout;
        }
      }
    }
  }
  return std::nullopt;
}

// The smallest module and row factor, bounded by the width only.
std::optional<Pdf417Layout> Fallback(int codewords, std::int32_t width) {
  if (codewords >= 921) {
    return std::nullopt;
  }
  for (int rows = kMinRows; rows <= kMaxRows; ++rows) {
    // Columns run downwards, so the fewest rows win: 100 codewords in 400 dots give 7 columns and
    // 15 rows.
    for (int columns = kMaxColumns; columns >= 1; --columns) {
      if (columns * rows >= codewords && (17 * columns + 69) * 2 <= width) {
        return Pdf417Layout{columns, rows, 2, 2};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Pdf417Layout> ChoosePdf417Layout(int length, std::int32_t width, std::int32_t height) {
  // Six bytes count as five codewords, plus a fixed 6: 100 bytes give 100 - 16 + 6 = 90.
  const int codewords = length - length / 6 + 6;
  // A box taller than wide gets the fewest columns, any other box, a square included, the fewest
  // rows.
  auto layout = width < height ? ColumnsFirst(codewords, width, height) : RowsFirst(codewords, width, height);
  return layout ? layout : Fallback(codewords, width);
}

}  // namespace rz::opos
