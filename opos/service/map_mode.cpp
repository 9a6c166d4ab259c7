/*
 * Converts lengths between printer dots and the unit a map mode selects, in both directions.
 * ConvertFromDots and ConvertToDots pick a conversion number from the map mode, DotsToMapModeUnits
 * runs the arithmetic in double, and FloorToInt32 brings the result back to 32 bits. Nothing is
 * stored between calls. Because both directions round down, a round trip can lose a dot.
 */
#include "opos/service/map_mode.h"

#include <cmath>
#include <limits>

namespace rz::opos {
namespace {

// Each step is its own double, so every operation is rounded to double in the given order.
double Convert(double x, std::int32_t conversion) {
  // 8 dots are 1 mm, so to twips they give 1, then 1440, then 56.69, which is floored to 56. Back
  // again, 56 * 25.4 / 180 is 7.90, floored to 7.
  double step = x;
  switch (conversion) {
    case kDotsToTwips:
      step = step * 0.125;
      step = step * 1440;
      return step / 25.4;
    case kTwipsToDots:
      step = step * 25.4;
      // The divisor folds in the 8 dots per millimetre: 180 is 1440 / 8. In the same way 125 is
      // 1000 / 8 and 12.5 is 100 / 8.
      return step / 180;
    case kDotsToThousandthInch:
      step = step * 0.125;
      step = step * 1000;
      return step / 25.4;
    case kThousandthInchToDots:
      step = step * 25.4;
      return step / 125;
    case kDotsToHundredthMm:
      step = step * 0.125;
      return step * 100;
    case kHundredthMmToDots:
      return step / 12.5;
    default:
      return step;
  }
}

std::int32_t FloorToInt32(double value) {
  // Flooring moves negative values away from zero: -1 dot is -12.5 hundredths of a millimetre and
  // becomes -13. The limits are tested before the cast because casting a double outside the 32-bit
  // range is undefined behaviour.
  const double floored = std::floor(value);
  if (floored >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (floored <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(floored);
}

}  // namespace

std::int32_t DotsToMapModeUnits(std::int32_t value, std::int32_t conversion) {
  return FloorToInt32(Convert(static_cast<double>(value), conversion));
}

std::int32_t ConvertFromDots(std::int32_t mapMode, std::int32_t dots) {
  switch (mapMode) {
    case kMapModeTwips:
      return DotsToMapModeUnits(dots, kDotsToTwips);
    case kMapModeEnglish:
      return DotsToMapModeUnits(dots, kDotsToThousandthInch);
    case kMapModeMetric:
      return DotsToMapModeUnits(dots, kDotsToHundredthMm);
    default:
      return dots;
  }
}

std::int32_t ConvertToDots(std::int32_t mapMode, std::int32_t value) {
  switch (mapMode) {
    case kMapModeTwips:
      return DotsToMapModeUnits(value, kTwipsToDots);
    case kMapModeEnglish:
      return DotsToMapModeUnits(value, kThousandthInchToDots);
    case kMapModeMetric:
      return DotsToMapModeUnits(value, kHundredthMmToDots);
    default:
      return value;
  }
}

}  // namespace rz::opos
