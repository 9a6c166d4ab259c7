/*
 * A grid of dots that gets taller as it is written to, up to a maximum height. Mark and Fill have
 * Grow add missing rows before they write, and drop what falls outside the grid.
 */
#include "paper.h"

#include <algorithm>

namespace rzsim {

Paper::Paper(int width, int maxHeight) : width_(width), maxHeight_(maxHeight) {}

Ink Paper::At(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return Ink::White;
  return static_cast<Ink>(dots_[static_cast<std::size_t>(y) * width_ + x]);
}

void Paper::Grow(int rows) {
  if (rows <= height_) return;
  if (rows > maxHeight_) {
    truncated_ = true;
    rows = maxHeight_;
  }
  height_ = std::max(height_, rows);
  // Rows lie one after another, so resizing leaves the old ones in place and new dots start at 0.
  dots_.resize(static_cast<std::size_t>(height_) * width_, 0);
}

void Paper::Reach(int y) { Grow(y); }

void Paper::Mark(int x, int y, Ink ink) {
  if (x < 0 || x >= width_ || y < 0) return;
  if (y >= height_) Grow(y + 1);
  // Grow stops at maxHeight_, so the row may still be missing.
  if (y >= height_) return;
  auto& dot = dots_[static_cast<std::size_t>(y) * width_ + x];
  dot = std::max(dot, static_cast<std::uint8_t>(ink));
}

void Paper::Fill(int x, int y, int w, int h, Ink ink, bool overwrite) {
  const int x0 = std::max(x, 0);
  const int x1 = std::min(x + w, width_);
  if (x0 >= x1 || h <= 0 || y + h <= 0) return;
  Grow(y + h);
  const int y1 = std::min(y + h, height_);
  for (int row = std::max(y, 0); row < y1; ++row) {
    auto* line = &dots_[static_cast<std::size_t>(row) * width_];
    for (int col = x0; col < x1; ++col) {
      // Without `overwrite` the higher ink value stays, as in Mark.
      line[col] = overwrite ? static_cast<std::uint8_t>(ink) : std::max(line[col], static_cast<std::uint8_t>(ink));
    }
  }
}

void Paper::Clear() {
  height_ = 0;
  truncated_ = false;
  dots_.clear();
}

}  // namespace rzsim
