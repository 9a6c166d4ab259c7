/*
 * Pins the conversion between printer dots and map mode units, which rounds towards minus infinity
 * in both directions, passes values through for modes without a unit, and clamps results that do
 * not fit 32 bits.
 */
#include "opos/service/map_mode.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace rz::opos {
namespace {

struct ConversionCase {
  std::int32_t mapMode;
  std::int32_t value;
  std::int32_t expected;
};

// Built into both the native and the Windows tests: the results must be the same in both.
TEST(MapModeTest, DotsToUnitsRoundDown) {
  // At 8 dots per millimetre a dot is 12.5 metric units, so 1 gives 12 and -1 gives -13;
  // truncation towards zero would give -12. Modes 0 and 5 leave 576 as it is.
  const std::vector<ConversionCase> cases = {
      {kMapModeTwips, 1, 7},      {kMapModeEnglish, 1, 4},     {kMapModeMetric, 1, 12},
      {kMapModeTwips, 8, 56},     {kMapModeEnglish, 8, 39},    {kMapModeMetric, 8, 100},
      {kMapModeTwips, 576, 4081}, {kMapModeEnglish, 576, 2834}, {kMapModeMetric, 576, 7200},
      {kMapModeTwips, 24, 170},   {kMapModeTwips, 0, 0},
      {kMapModeTwips, -1, -8},    {kMapModeEnglish, -1, -5},   {kMapModeMetric, -1, -13},
      {kMapModeDots, -17, -17},   {0, 576, 576},               {5, 576, 576},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(ConvertFromDots(c.mapMode, c.value), c.expected) << "map mode " << c.mapMode << " value " << c.value;
  }
}

TEST(MapModeTest, UnitsToDotsRoundDown) {
  // Going there and back can lose a dot: 24 dots become 170 twips, and 170 twips are 23.99 dots,
  // which round down to 23.
  const std::vector<ConversionCase> cases = {
      {kMapModeTwips, 1440, 203},  {kMapModeEnglish, 1000, 203}, {kMapModeMetric, 100, 8},
      {kMapModeMetric, 125, 10},   {kMapModeTwips, 1800, 254},   {kMapModeTwips, 170, 23},
      {kMapModeTwips, -1, -1},     {kMapModeEnglish, -1, -1},    {kMapModeMetric, -1, -1},
      {kMapModeDots, -17, -17},    {-3, 99, 99},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(ConvertToDots(c.mapMode, c.value), c.expected) << "map mode " << c.mapMode << " value " << c.value;
  }
}

TEST(MapModeTest, UnknownConversionNumberKeepsTheValue) {
  EXPECT_EQ(DotsToMapModeUnits(123, 0), 123);
  EXPECT_EQ(DotsToMapModeUnits(-123, 7), -123);
}

TEST(MapModeTest, ResultsBeyondThirtyTwoBitsSaturate) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(DotsToMapModeUnits(kMax, kDotsToTwips), kMax);
  EXPECT_EQ(DotsToMapModeUnits(kMin, kDotsToHundredthMm), kMin);
  // Division by about 7.09 twips per dot keeps even the largest input in range, so this result is
  // exact and not clamped.
  EXPECT_EQ(DotsToMapModeUnits(kMax, kTwipsToDots), 303033803);
}

}  // namespace
}  // namespace rz::opos
