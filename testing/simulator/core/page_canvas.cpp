#include "page_canvas.h"

#include <algorithm>

namespace rzsim {

void PageCanvas::Begin(int paperWidth) {
  area_ = Area{0, 0, paperWidth, 0};
  direction_ = 0;
  Restart();
}

void PageCanvas::SetDirection(int direction) {
  direction_ = std::clamp(direction, 0, 3);
  Restart();
}

void PageCanvas::SetArea(const Area& area) {
  area_ = area;
  Restart();
}

// Lines run along the area's width, or along its height when the page is turned sideways;
// a sideways page of unknown height takes lines as long as the paper is wide.
void PageCanvas::Restart() {
  const int across = Sideways() ? (area_.height > 0 ? area_.height : area_.width) : area_.width;
  const int down = Sideways() ? area_.width : area_.height;
  content_ = std::make_unique<Paper>(std::max(across, 1), down > 0 ? down : Paper::kDefaultMaxHeight);
}

int PageCanvas::PrintOnto(Paper& paper, int top) const {
  const Paper& c = *content_;
  const int height = area_.height > 0 ? area_.height : (Sideways() ? c.Width() : c.Height());
  const int width = area_.width;
  for (int v = 0; v < c.Height(); ++v) {
    for (int u = 0; u < c.Width(); ++u) {
      const Ink ink = c.At(u, v);
      if (ink == Ink::White) continue;
      int x = u, y = v;
      switch (direction_) {
        case 1: x = v; y = height - 1 - u; break;
        case 2: x = width - 1 - u; y = height - 1 - v; break;
        case 3: x = width - 1 - v; y = u; break;
        default: break;
      }
      if (y >= 0 && y < height) paper.Mark(area_.x + x, top + area_.y + y, ink);
    }
  }
  paper.Reach(top + area_.y + height);
  return area_.y + height;
}

}  // namespace rzsim
