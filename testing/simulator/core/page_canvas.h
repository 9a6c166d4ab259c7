#pragma once
// Page mode: text and pictures are laid out on a page of their own in the print direction
// (ESC T) within the print area (ESC W), and FF prints the page turned that way.
#include <memory>

#include "paper.h"

namespace rzsim {

class PageCanvas {
 public:
  struct Area {
    int x = 0, y = 0;           // dots from the paper's left edge and the page's top
    int width = 0, height = 0;  // dots; 0 height: as high as the content
  };

  // A fresh page across `paperWidth` dots, left to right from the top left.
  void Begin(int paperWidth);
  // ESC T: 0 left to right, 1 bottom to top, 2 right to left (upside down), 3 top to bottom.
  void SetDirection(int direction);
  void SetArea(const Area& area);
  // Where the page's text and pictures go; its width is the length of a line.
  Paper& Content() { return *content_; }
  // Puts the page onto the paper with its top at `top`; returns its height in dots.
  int PrintOnto(Paper& paper, int top) const;

 private:
  bool Sideways() const { return direction_ == 1 || direction_ == 3; }
  void Restart();

  Area area_;
  int direction_ = 0;
  std::unique_ptr<Paper> content_;
};

}  // namespace rzsim
