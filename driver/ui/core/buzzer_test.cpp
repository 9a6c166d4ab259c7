/*
 * Builds the buzzer test command from a pattern's on and off times in the driver data; a pattern
 * without an item gets zero times.
 */
#include "buzzer_test.h"

#include <algorithm>

namespace rz::ui {
namespace {

// Halves the time and holds it to one byte: 250 gives 125, and 510 or more gives 255.
uint8_t Half(int value) { return static_cast<uint8_t>(std::clamp(value / 2, 0, 255)); }

}  // namespace

std::vector<uint8_t> BuzzerTestBytes(const driver::DriverData& data, int pattern, int repeat) {
  if (pattern == 512) return {0x1B, 0x70, 0x00, 0x0A, 0x0A};
  int on = 0, off = 0;
  for (const auto& item : data.Items(driver::feature::kBuzzerPatterns)) {
    if (item.Value() != pattern) continue;
    on = item.I16(22);
    off = item.I16(24);
    break;
  }
  const uint8_t count = pattern == 0 ? 0 : static_cast<uint8_t>(std::clamp(repeat, 0, 255));
  return {0x1B, 0x70, 0x03, Half(on), Half(off), count};
}

}  // namespace rz::ui
