#include "opos/link/error_types.h"

#include <gtest/gtest.h>

#include "opos/service/resource_ids.h"

namespace rz::opos {
namespace {

constexpr StatusOptions kRz240{DeviceFamily::Rz240, false, false};

TEST(ErrorTypeTest, MapsToResultCodes) {
  struct Case {
    std::int32_t type;
    ResultCodes codes;
  };
  const Case cases[] = {
      {0, {0, 0}},        {1, {114, 203}},   {2, {111, 0}},     {3, {114, 201}},   {4, {114, 10003}},
      {5, {107, 0}},      {6, {114, 10001}}, {7, {114, 10008}}, {10, {112, 0}},    {104, {114, 10006}},
      {-1, {111, 0}},     {105, {111, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapErrorToResultCode(c.type), c.codes) << c.type;
}

TEST(ErrorTypeTest, HighestRankingConditionWins) {
  using F = StatusFlags;
  auto flags = [](std::initializer_list<bool F::*> set) {
    F result;
    for (auto member : set) result.*member = true;
    return result;
  };
  struct Case {
    StatusFlags flags;
    StatusOptions options;
    std::int32_t power;
    std::int32_t type;
  };
  const StatusOptions km66d{DeviceFamily::Km66d, false, false};
  const StatusOptions otherBm{DeviceFamily::Other, true, false};
  const Case cases[] = {
      {{}, kRz240, kPowerOnline, kErrorNone},
      {flags({&F::nearEnd}), kRz240, kPowerOnline, kErrorNone},
      {flags({&F::fatal}), kRz240, kPowerOffOffline, kErrorFatal},
      {flags({&F::cutterJam, &F::headHot}), kRz240, kPowerOffOffline, kErrorPowerOff},
      {flags({&F::cutterJam, &F::headHot, &F::coverOpen}), kRz240, kPowerOnline, kErrorCutterJam},
      {flags({&F::headHot, &F::coverOpen}), kRz240, kPowerOnline, kErrorHeadHot},
      {flags({&F::coverOpen, &F::paperEnd}), kRz240, kPowerOnline, kErrorCoverOpen},
      {flags({&F::paperEnd, &F::paperLayout}), km66d, kPowerOnline, kErrorPaperEnd},
      {flags({&F::paperLayout}), km66d, kPowerOnline, kErrorPaperLayout},
      {flags({&F::paperLayout}), otherBm, kPowerOnline, kErrorPaperLayout},
      {flags({&F::paperLayout}), kRz240, kPowerOnline, kErrorNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorTypeOf(c.flags, c.options, c.power), c.type);
}

// ErrorString follows the same type as ResultCodeExtended: fatal with power off is
// "Fatal Error" (10003), and a KM-66D layout error is named although black mark is off.
TEST(ErrorTypeTest, TextComesFromTheSameType) {
  StatusFlags fatalAndOff;
  fatalAndOff.fatal = true;
  const std::int32_t type = ErrorTypeOf(fatalAndOff, kRz240, kPowerOffOffline);
  EXPECT_EQ(MapErrorToResultCode(type).resultCodeExtended, 10003);
  EXPECT_EQ(ErrorTextIdOf(type), IDS_ERROR_FATAL);

  const std::pair<std::int32_t, int> texts[] = {
      {kErrorNone, 0},
      {kErrorPaperEnd, IDS_ERROR_PAPER_END},
      {kErrorCoverOpen, IDS_ERROR_COVER_OPEN},
      {kErrorFatal, IDS_ERROR_FATAL},
      {kErrorPowerOff, IDS_ERROR_POWER_OFF},
      {kErrorPaperLayout, IDS_ERROR_PAPER_LAYOUT},
      {kErrorCutterJam, IDS_ERROR_CUTTER_JAM},
      {kErrorTimeout, 0},
      {kErrorHeadHot, IDS_ERROR_HEAD_HOT},
  };
  for (const auto& [errorType, id] : texts) EXPECT_EQ(ErrorTextIdOf(errorType), id) << errorType;
}

TEST(ErrorTypeTest, LevelAndStation) {
  StatusFlags flags;
  EXPECT_EQ(ErrorLevelOf(flags, kPowerOnline), 1);
  EXPECT_EQ(ErrorStationOf(flags), 0);
  flags.nearEnd = true;
  EXPECT_EQ(ErrorLevelOf(flags, kPowerOnline), 1);
  EXPECT_EQ(ErrorStationOf(flags), 0);
  EXPECT_EQ(ErrorLevelOf(flags, kPowerOffOffline), 2);
  EXPECT_EQ(ErrorStationOf(flags), 0);
  flags.headHot = true;
  EXPECT_EQ(ErrorLevelOf(flags, kPowerOnline), 2);
  EXPECT_EQ(ErrorStationOf(flags), 2);
  flags.fatal = true;
  EXPECT_EQ(ErrorLevelOf(flags, kPowerOnline), 3);
}

}  // namespace
}  // namespace rz::opos
