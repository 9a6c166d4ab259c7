/*
 * Checks, table by table, how printer status flags become an error type, a text id, a level and a
 * station, and how an error type becomes a pair of result codes. Rows that set two or more
 * conditions at once show which of them wins. The functions under test get flags, options and
 * power state as arguments, so the rows don't depend on each other.
 */
#include "opos/link/error_types.h"

#include <gtest/gtest.h>

#include <iterator>

#include "opos/service/resource_ids.h"

namespace rz::opos {
namespace {

// The base case for the tables. With both switches false, this family ignores paperLayout in the
// type as well as in the text; rows that expect it to count use another family or set the first
// switch.
constexpr StatusOptions kRz240{DeviceFamily::Rz240, false, false};

using F = StatusFlags;

// Builds a status from pointers to members, so a row names just the flags it sets; the rest keep
// the defaults of StatusFlags.
StatusFlags Flags(std::initializer_list<bool F::*> set) {
  F result;
  for (auto member : set) result.*member = true;
  return result;
}

TEST(ErrorTypeTest, MapsToResultCodes) {
  struct Case {
    std::int32_t type;
    ResultCodes codes;
  };
  // The second code is non-zero just where the first is 114. Types without a mapping of their own,
  // here -1 and 105, fall back to 111 with 0.
  const Case cases[] = {
      {0, {0, 0}},        {1, {114, 203}},   {2, {111, 0}},     {3, {114, 201}},   {4, {114, 10003}},
      {5, {107, 0}},      {6, {114, 10001}}, {7, {114, 10008}}, {10, {112, 0}},    {104, {114, 10006}},
      {11, {111, 0}},     {12, {113, 0}},    {-1, {111, 0}},    {105, {111, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(MapErrorToResultCode(c.type), c.codes) << c.type;
}

TEST(ErrorTypeTest, HighestRankingConditionWins) {
  struct Case {
    StatusFlags flags;
    StatusOptions options;
    std::int32_t power;
    std::int32_t type;
  };
  const StatusOptions km66d{DeviceFamily::Km66d, false, false};
  const StatusOptions otherBm{DeviceFamily::Other, true, false};
  // Read from the top, the rows give the ranking: fatal, power off, cutter jam, head hot, cover
  // open, paper end, paper layout. For example, a cutter jam with a hot head is reported as power
  // off while the printer is off line, and as a cutter jam once it is on line. nearEnd is a
  // warning and gives no error.
  const Case cases[] = {
      {{}, kRz240, kPowerOnline, kErrorNone},
      {Flags({&F::nearEnd}), kRz240, kPowerOnline, kErrorNone},
      {Flags({&F::fatal}), kRz240, kPowerOffOffline, kErrorFatal},
      {Flags({&F::cutterJam, &F::headHot}), kRz240, kPowerOffOffline, kErrorPowerOff},
      {Flags({&F::cutterJam, &F::headHot, &F::coverOpen}), kRz240, kPowerOnline, kErrorCutterJam},
      {Flags({&F::headHot, &F::coverOpen}), kRz240, kPowerOnline, kErrorHeadHot},
      {Flags({&F::coverOpen, &F::paperEnd}), kRz240, kPowerOnline, kErrorCoverOpen},
      {Flags({&F::paperEnd, &F::paperLayout}), km66d, kPowerOnline, kErrorPaperEnd},
      {Flags({&F::paperLayout}), km66d, kPowerOnline, kErrorPaperLayout},
      {Flags({&F::paperLayout}), otherBm, kPowerOnline, kErrorPaperLayout},
      {Flags({&F::paperLayout}), kRz240, kPowerOnline, kErrorNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorTypeOf(c.flags, c.options, c.power), c.type);
}

// ErrorString has an order of its own: a printing error is named before power off and fatal,
// and paper end before cover open.
TEST(ErrorTypeTest, TextFollowsItsOwnOrder) {
  struct Case {
    StatusFlags flags;
    StatusOptions options;
    std::int32_t power;
    int id;
  };
  const StatusOptions km66d{DeviceFamily::Km66d, false, false};
  const StatusOptions blackMark{DeviceFamily::Rz240, true, false};
  // The ranking here is the exact reverse of the one for types: paper layout first, fatal last. A
  // cutter jam with a hot head thus gives the head's text but the cutter's type. Paper layout also
  // depends on other options: km66d has it as a type but not as a text.
  const Case cases[] = {
      {{}, kRz240, kPowerOnline, 0},
      {Flags({&F::nearEnd}), kRz240, kPowerOnline, 0},
      {Flags({&F::fatal}), kRz240, kPowerOnline, IDS_ERROR_FATAL},
      {Flags({&F::fatal}), kRz240, kPowerOffOffline, IDS_ERROR_POWER_OFF},
      {{}, kRz240, kPowerOffOffline, IDS_ERROR_POWER_OFF},
      {Flags({&F::cutterJam}), kRz240, kPowerOffOffline, IDS_ERROR_CUTTER_JAM},
      {Flags({&F::cutterJam, &F::headHot}), kRz240, kPowerOnline, IDS_ERROR_HEAD_HOT},
      {Flags({&F::headHot, &F::coverOpen}), kRz240, kPowerOnline, IDS_ERROR_COVER_OPEN},
      {Flags({&F::coverOpen, &F::paperEnd}), kRz240, kPowerOnline, IDS_ERROR_PAPER_END},
      {Flags({&F::paperEnd, &F::paperLayout}), blackMark, kPowerOnline, IDS_ERROR_PAPER_LAYOUT},
      {Flags({&F::paperLayout}), km66d, kPowerOnline, 0},
      {Flags({&F::paperLayout}), kRz240, kPowerOnline, 0},
  };
  // The index goes into the message because several rows expect the same id, so the id alone
  // wouldn't tell which row failed.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(ErrorTextIdOf(c.flags, c.options, c.power), c.id) << "case " << i;
  }
}

TEST(ErrorTypeTest, LevelAndStation) {
  // One status is built up step by step, so later checks include the flags set before. Power off
  // raises the level to 2 but names no station; it takes the hot head to give station 2.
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
