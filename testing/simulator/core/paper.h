#pragma once
// The paper roll as a picture: one ink value per dot, 576 dots wide, growing downwards.
#include <cstdint>
#include <vector>

namespace rzsim {

// Later entries win where two inks meet on one dot.
enum class Ink : std::uint8_t { White = 0, CutMark = 1, Second = 2, Black = 3 };

class Paper {
 public:
  static constexpr int kDefaultWidth = 576;
  static constexpr int kDefaultMaxHeight = 40000;

  explicit Paper(int width = kDefaultWidth, int maxHeight = kDefaultMaxHeight);

  int Width() const { return width_; }
  int Height() const { return height_; }  // rows the printing has reached
  // True when printing went beyond the longest paper this picture keeps.
  bool Truncated() const { return truncated_; }

  Ink At(int x, int y) const;
  // Ink on one dot or a rectangle; dots outside the paper's width are lost. Darker ink wins
  // unless `overwrite` is set (white text on a black ground).
  void Mark(int x, int y, Ink ink);
  void Fill(int x, int y, int w, int h, Ink ink, bool overwrite = false);
  // The paper has been fed to row y (exclusive).
  void Reach(int y);
  void Clear();

 private:
  void Grow(int rows);

  int width_;
  int maxHeight_;
  int height_ = 0;
  bool truncated_ = false;
  std::vector<std::uint8_t> dots_;
};

}  // namespace rzsim
