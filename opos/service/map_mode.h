#pragma once
#include <cstdint>

namespace rz::opos {

// MapMode values: the unit of lengths at the OPOS interface. The service object keeps every
// length in printer dots (8 dots per millimetre).
inline constexpr std::int32_t kMapModeDots = 1;
inline constexpr std::int32_t kMapModeTwips = 2;
inline constexpr std::int32_t kMapModeEnglish = 3;  // 0.001 inch
inline constexpr std::int32_t kMapModeMetric = 4;   // 0.01 mm

// Conversion numbers of DotsToMapModeUnits.
enum MapModeConversion : std::int32_t {
  kDotsToTwips = 1,
  kTwipsToDots = 2,
  kDotsToThousandthInch = 3,
  kThousandthInchToDots = 4,
  kDotsToHundredthMm = 5,
  kHundredthMmToDots = 6,
};

// One conversion in double precision, rounded toward minus infinity; an unknown conversion
// number returns the value unchanged. Results beyond the 32-bit range saturate.
std::int32_t DotsToMapModeUnits(std::int32_t value, std::int32_t conversion);

// Dots to the unit of `mapMode` (values that go out) and back (values that come in).
// A map mode other than 2 to 4 means dots.
std::int32_t ConvertFromDots(std::int32_t mapMode, std::int32_t dots);
std::int32_t ConvertToDots(std::int32_t mapMode, std::int32_t value);

}  // namespace rz::opos
