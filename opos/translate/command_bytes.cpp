/*
 * Splits a feed into ESC J steps: 600 dots become 255, 255 and 90.
 */
#include "opos/translate/command_bytes.h"

#include <algorithm>

namespace rz::opos {

void CommandBytes::AddFeed(int dots) {
  while (dots > 0) {
    const int step = std::min(dots, 255);
    Add({0x1B, 0x4A});
    AddByte(step);
    dots -= step;
  }
}

}  // namespace rz::opos
