/*
 * Checks how four-byte status blocks become flags, event codes, a recovery request and a drawer
 * flag, and how the current state and power changes are reported. The block tests run from a
 * table: ApplyStatusBlock changes the flags it is given in place and returns the rest as an
 * outcome. Codes are compared as whole lists, so their order counts as well as their values.
 */
#include "opos/link/status_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::opos {
namespace {

using Codes = std::vector<std::int32_t>;

// The second field enables black mark, which models of the Other family need for the paper layout
// flag; the third inverts the drawer flag.
constexpr StatusOptions kRz240{DeviceFamily::Rz240, false, false};
constexpr StatusOptions kKm66d{DeviceFamily::Km66d, false, false};
constexpr StatusOptions kOther{DeviceFamily::Other, false, false};
constexpr StatusOptions kOtherBlackMark{DeviceFamily::Other, true, false};

// Takes pointers to members, so Flags({&F::nearEnd, &F::paperEnd}) sets those two and leaves the
// others at their defaults.
StatusFlags Flags(std::initializer_list<bool StatusFlags::*> set) {
  StatusFlags flags;
  for (auto member : set) flags.*member = true;
  return flags;
}

struct BlockCase {
  const char* name;
  StatusOptions options;
  StatusFlags before;
  StatusBlock block;
  StatusFlags after;
  Codes codes;
  // Expected when an open cover, paper end, cutter jam or hot head clears; near end clearing alone
  // does not ask for it.
  bool restore;
  // True while bit 0x04 of the first byte is clear, unless the options invert it. An ignored block
  // leaves it false.
  bool drawer;
};

// One block after a known state: the flags it leaves, the codes it reports (each at most
// once), whether it asks for a recovery, and the drawer flag.
TEST(StatusBlockTest, BlocksBecomeFlagsCodesAndRecovery) {
  using F = StatusFlags;
  // In the first byte 0x20 is the cover, so 0x30 is open and 0x10 closed. In the third, 0x03 is
  // near end and 0x0C paper end, so 0x0F is both. A last byte of 0x00 makes the whole block
  // ignored, whatever the others say. Paper gives one code per block: going from 0x0F to 0x03
  // clears paper end, reports 3 although near end was already set, and asks for recovery.
  const BlockCase cases[] = {
      {"quiet printer", kRz240, {}, {0x10, 0, 0, 0x0F}, {}, {}, false, true},
      {"cover opens", kRz240, {}, {0x30, 0, 0, 0x0F}, Flags({&F::coverOpen}), {1}, false, true},
      {"cover closes, recovery", kRz240, Flags({&F::coverOpen}), {0x10, 0, 0, 0x0F}, {}, {2}, true, true},
      {"near end", kRz240, {}, {0x10, 0, 0x03, 0x0F}, Flags({&F::nearEnd}), {3}, false, true},
      {"paper end with near end", kRz240, Flags({&F::nearEnd}), {0x10, 0, 0x0F, 0x0F},
       Flags({&F::nearEnd, &F::paperEnd}), {4}, false, true},
      {"paper end straight away", kRz240, {}, {0x10, 0, 0x0C, 0x0F}, Flags({&F::paperEnd}), {4}, false, true},
      // Both clear together: one 26, not two.
      {"paper back", kRz240, Flags({&F::nearEnd, &F::paperEnd}), {0x10, 0, 0, 0x0F}, {}, {5}, true, true},
      {"paper end clears to near end", kRz240, Flags({&F::nearEnd, &F::paperEnd}), {0x10, 0, 0x03, 0x0F},
       Flags({&F::nearEnd}), {3}, true, true},
      {"paper end clears as near end appears", kRz240, Flags({&F::paperEnd}), {0x10, 0, 0x03, 0x0F},
       Flags({&F::nearEnd}), {3}, true, true},
      {"near end alone clears: no recovery", kRz240, Flags({&F::nearEnd}), {0x10, 0, 0, 0x0F}, {}, {5}, false,
       true},
      {"cutter jam on the RZ240", kRz240, {}, {0x10, 0x08, 0, 0x0F}, Flags({&F::cutterJam}), {6}, false, true},
      {"cutter jam clears", kRz240, Flags({&F::cutterJam}), {0x10, 0, 0, 0x0F}, {}, {7}, true, true},
      {"cutter bit means nothing elsewhere", kOther, {}, {0x10, 0x08, 0, 0x0F}, {}, {}, false, true},
      {"fatal: flag only", kRz240, {}, {0x10, 0x20, 0, 0x0F}, Flags({&F::fatal}), {}, false, true},
      {"head hot", kRz240, {}, {0x10, 0x40, 0, 0x0F}, Flags({&F::headHot}), {}, false, true},
      {"head hot not set under an open cover", kRz240, {}, {0x30, 0x40, 0, 0x0F}, Flags({&F::coverOpen}), {1},
       false, true},
      {"head hot not cleared under an open cover", kRz240, Flags({&F::headHot, &F::coverOpen}),
       {0x30, 0, 0, 0x0F}, Flags({&F::headHot, &F::coverOpen}), {}, false, true},
      {"head hot clears, recovery", kRz240, Flags({&F::headHot}), {0x10, 0, 0, 0x0F}, {}, {}, true, true},
      {"RZ240 ignores the layout bit", kRz240, {}, {0x10, 0x04, 0, 0x0F}, {}, {}, false, true},
      {"KM-66D layout bit", kKm66d, {}, {0x10, 0x04, 0, 0x0F}, Flags({&F::paperLayout}), {}, false, true},
      {"KM-66D layout kept under the cover while the bit stays", kKm66d, Flags({&F::paperLayout}),
       {0x30, 0x04, 0, 0x0F}, Flags({&F::paperLayout, &F::coverOpen}), {1}, false, true},
      {"KM-66D layout cleared under the cover", kKm66d, Flags({&F::paperLayout}), {0x30, 0, 0, 0x0F},
       Flags({&F::coverOpen}), {1}, false, true},
      {"other model layout needs black mark", kOther, {}, {0x10, 0x04, 0, 0x0F}, {}, {}, false, true},
      {"other model layout with black mark", kOtherBlackMark, {}, {0x10, 0x04, 0, 0x0F}, Flags({&F::paperLayout}),
       {}, false, true},
      {"drawer bit set", kRz240, {}, {0x14, 0, 0, 0x0F}, {}, {}, false, false},
      {"inverted drawer", {DeviceFamily::Rz240, false, true}, {}, {0x10, 0, 0, 0x0F}, {}, {}, false, false},
      {"firmware-update block is accepted", kRz240, {}, {0x30, 0, 0, 0x2F}, Flags({&F::coverOpen}), {1}, false,
       true},
      {"last byte 0x4F accepted", kRz240, {}, {0x30, 0, 0, 0x4F}, Flags({&F::coverOpen}), {1}, false, true},
      {"last byte 00 ignored", kRz240, Flags({&F::coverOpen}), {0x10, 0, 0x0F, 0x00}, Flags({&F::coverOpen}), {},
       false, false},
  };
  for (const BlockCase& c : cases) {
    // Works on a copy, since the call changes the flags and the row stays const. The checks do not
    // stop the loop, so the row's name is needed to tell which one failed.
    StatusFlags flags = c.before;
    const StatusBlockOutcome outcome = ApplyStatusBlock(flags, c.block, c.options);
    EXPECT_EQ(flags, c.after) << c.name;
    EXPECT_EQ(outcome.codes, c.codes) << c.name;
    EXPECT_EQ(outcome.restoreWanted, c.restore) << c.name;
    EXPECT_EQ(outcome.drawerFlag, c.drawer) << c.name;
  }
}

TEST(StatusBlockTest, OnlyTheFirmwareBlockStartsTheUpdate) {
  StatusFlags flags;
  EXPECT_TRUE(ApplyStatusBlock(flags, {0x10, 0, 0, 0x2F}, kRz240).firmwareUpdateStarted);
  EXPECT_FALSE(ApplyStatusBlock(flags, {0x10, 0, 0, 0x0F}, kRz240).firmwareUpdateStarted);
  // 0x4F is accepted as a status block, as the table shows, yet does not start an update.
  EXPECT_FALSE(ApplyStatusBlock(flags, {0x10, 0, 0, 0x4F}, kRz240).firmwareUpdateStarted);
}

TEST(StatusBlockTest, AutoStatusFirstByteTest) {
  for (int b = 0; b < 256; ++b) {
    // The mask wants bit 4 set and bits 0, 1 and 7 clear, and leaves the rest free, so the cover
    // and drawer bits do not matter: 0x34 & 0x93 is 0x10 and passes, while 0x3B gives 0x13 and
    // fails.
    const bool expected = (b & 0x93) == 0x10;
    EXPECT_EQ(IsAutoStatusBlock(static_cast<std::uint8_t>(b)), expected) << b;
  }
}

TEST(CurrentStatusTest, CoverPaperAndPowerWhenItDiffers) {
  using F = StatusFlags;
  struct Case {
    StatusFlags flags;
    std::int32_t power;
    std::int32_t property;
    Codes codes;
  };
  // Each list holds the cover code (1 open, 2 closed), one paper code (4 for paper end, which
  // beats 3 for near end, else 5), then 201 for online or 200 for offline. The power code is left
  // out when power equals the property or is unknown.
  const Case cases[] = {
      {{}, kPowerOnline, kPowerUnknown, {2, 5, 201}},
      {{}, kPowerOnline, kPowerOnline, {2, 5}},
      {Flags({&F::coverOpen, &F::nearEnd}), kPowerOffOffline, kPowerOnline, {1, 3, 200}},
      {Flags({&F::nearEnd, &F::paperEnd}), kPowerOnline, kPowerOnline, {2, 4}},
      {{}, kPowerUnknown, kPowerOnline, {2, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrentStatusCodes(c.flags, c.power, c.property), c.codes);
}

TEST(OnlineReportTest, MovesOnlyBetweenOnlineAndOffline) {
  // One variable runs through all the steps, because the call updates it in place. From unknown
  // neither report moves it; after that only a real change returns a code, and repeating the same
  // report returns a false value.
  std::int32_t power = kPowerUnknown;
  EXPECT_FALSE(ApplyOnlineReport(power, false));
  EXPECT_FALSE(ApplyOnlineReport(power, true));
  EXPECT_EQ(power, kPowerUnknown);
  power = kPowerOnline;
  EXPECT_FALSE(ApplyOnlineReport(power, true));
  EXPECT_EQ(ApplyOnlineReport(power, false), kStatusPowerOff);
  EXPECT_EQ(power, kPowerOffOffline);
  EXPECT_FALSE(ApplyOnlineReport(power, false));
  EXPECT_EQ(ApplyOnlineReport(power, true), kStatusPowerOnline);
  EXPECT_EQ(power, kPowerOnline);
}

}  // namespace
}  // namespace rz::opos
