/*
 * Folds each accepted status block into the caller's flags and notes which of them flipped. The
 * codes and the restore wish are worked out only after all flags are updated, from the flips and
 * the new values together. Nothing is kept here between calls, so the caller must pass the same
 * flags object for every block of a printer.
 */
#include "opos/link/status_block.h"

#include <algorithm>

namespace rz::opos {
namespace {

constexpr bool Bit(std::uint8_t byte, std::uint8_t mask) { return (byte & mask) != 0; }

// Bits 0x20 and 0x40 are accepted singly but not together: 0x6F is refused.
bool AcceptedLastByte(std::uint8_t b3) { return b3 == 0x0F || b3 == 0x2F || b3 == 0x4F; }

// Sets a flag to `value`; true when it changed.
bool Follow(bool& flag, bool value) {
  const bool changed = flag != value;
  flag = value;
  return changed;
}

// Tells only that a flag flipped in this block; the direction is read from the updated flags.
struct Changes {
  bool cover = false;
  bool nearEnd = false;
  bool paperEnd = false;
  bool headHot = false;
  bool paperLayout = false;
  bool cutterJam = false;
};

// For Km66d an open cover lets the layout bit clear the layout error but not raise it: with b0 =
// 0x30 and b1 = 0x04 a clear flag stays clear. With the cover closed the flag follows the bit.
Changes ApplyCover(StatusFlags& flags, const StatusBlock& b, DeviceFamily family) {
  Changes changes;
  const bool coverBit = Bit(b[0], 0x20);
  if (family == DeviceFamily::Km66d) {
    if (coverBit) {
      if (flags.paperLayout && !Bit(b[1], 0x04)) changes.paperLayout = Follow(flags.paperLayout, false);
    } else {
      changes.paperLayout = Follow(flags.paperLayout, Bit(b[1], 0x04));
    }
  }
  changes.cover = Follow(flags.coverOpen, coverBit);
  return changes;
}

// Km66d had its layout bit handled with the cover. A flag that the family or the options do not
// select keeps its value.
void ApplyModelBits(StatusFlags& flags, const StatusBlock& b, const StatusOptions& options, Changes& changes) {
  switch (options.family) {
    case DeviceFamily::Km66d:
      break;
    case DeviceFamily::Rz240:
      changes.cutterJam = Follow(flags.cutterJam, Bit(b[1], 0x08));
      break;
    case DeviceFamily::Other:
      if (options.blackMarkEnabled) changes.paperLayout = Follow(flags.paperLayout, Bit(b[1], 0x04));
      break;
  }
}

// Needed when both paper flags flip at once: b[2] going from 0x0C to 0x03 raises near end and
// clears paper end, and both rules ask for code 3.
void AddCode(std::vector<std::int32_t>& codes, std::int32_t code) {
  if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
}

// Paper end hides near end: b[2] going from 0x00 to 0x0F gives only code 4, and going on to 0x03
// gives code 3.
std::vector<std::int32_t> CodesOf(const StatusFlags& flags, const Changes& changes) {
  std::vector<std::int32_t> codes;
  if (changes.cover) AddCode(codes, flags.coverOpen ? kStatusCoverOpen : kStatusCoverClosed);
  if (changes.nearEnd && flags.nearEnd && !flags.paperEnd) AddCode(codes, kStatusNearEnd);
  if (changes.paperEnd && flags.paperEnd) AddCode(codes, kStatusPaperEmpty);
  if (changes.nearEnd && !flags.nearEnd && !flags.paperEnd) AddCode(codes, kStatusPaperPresent);
  if (changes.paperEnd && !flags.paperEnd) AddCode(codes, flags.nearEnd ? kStatusNearEnd : kStatusPaperPresent);
  if (changes.cutterJam) AddCode(codes, flags.cutterJam ? kStatusCutterJam : kStatusCutterJamCleared);
  return codes;
}

}  // namespace

StatusBlockOutcome ApplyStatusBlock(StatusFlags& flags, const StatusBlock& b, const StatusOptions& options) {
  StatusBlockOutcome outcome;
  if (!AcceptedLastByte(b[3])) return outcome;

  const bool coverBit = Bit(b[0], 0x20);
  Changes changes = ApplyCover(flags, b, options.family);
  // Without inversion a clear bit gives true, so b[0] = 0x10 reports true and 0x14 false.
  outcome.drawerFlag = Bit(b[0], 0x04) == options.invertDrawerStatus;
  // Both bits of a pair must be set; 0x01 alone is not near end.
  changes.nearEnd = Follow(flags.nearEnd, (b[2] & 0x03) == 0x03);
  changes.paperEnd = Follow(flags.paperEnd, (b[2] & 0x0C) == 0x0C);
  // Its flip is not noted, so a fatal error that clears alone asks for no restore, though a
  // standing one blocks it below.
  flags.fatal = Bit(b[1], 0x20);
  // While the cover is open the overheat flag keeps its last value.
  if (!coverBit) changes.headHot = Follow(flags.headHot, Bit(b[1], 0x40));
  ApplyModelBits(flags, b, options, changes);
  outcome.firmwareUpdateStarted = Bit(b[3], 0x20);

  outcome.codes = CodesOf(flags, changes);
  const bool errorChanged =
      changes.cover || changes.paperEnd || changes.headHot || changes.paperLayout || changes.cutterJam;
  outcome.restoreWanted = errorChanged && !flags.AnyError();
  return outcome;
}

// Works from the flags as they stand, not from flips, so cover and paper each give one code even
// if nothing changed. An unknown power state adds none.
std::vector<std::int32_t> CurrentStatusCodes(const StatusFlags& flags, std::int32_t powerState,
                                             std::int32_t powerStateProperty) {
  std::vector<std::int32_t> codes;
  codes.push_back(flags.coverOpen ? kStatusCoverOpen : kStatusCoverClosed);
  if (flags.nearEnd && !flags.paperEnd) codes.push_back(kStatusNearEnd);
  if (flags.paperEnd) codes.push_back(kStatusPaperEmpty);
  if (!flags.nearEnd && !flags.paperEnd) codes.push_back(kStatusPaperPresent);
  if (powerState != powerStateProperty) {
    if (powerState == kPowerOnline) codes.push_back(kStatusPowerOnline);
    if (powerState == kPowerOffOffline) codes.push_back(kStatusPowerOff);
  }
  return codes;
}

// From kPowerUnknown no report moves the state; it must first be set to one of the two known
// values.
std::optional<std::int32_t> ApplyOnlineReport(std::int32_t& powerState, bool online) {
  if (!online && powerState == kPowerOnline) {
    powerState = kPowerOffOffline;
    return kStatusPowerOff;
  }
  if (online && powerState == kPowerOffOffline) {
    powerState = kPowerOnline;
    return kStatusPowerOnline;
  }
  return std::nullopt;
}

}  // namespace rz::opos
