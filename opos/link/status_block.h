#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "opos/service/device_names.h"

namespace rz::opos {

// Internal status codes that the device state reports to its service object, which turns
// them into StatusUpdate events.
inline constexpr std::int32_t kStatusCoverOpen = 1;
inline constexpr std::int32_t kStatusCoverClosed = 2;
inline constexpr std::int32_t kStatusNearEnd = 3;
inline constexpr std::int32_t kStatusPaperEmpty = 4;
inline constexpr std::int32_t kStatusPaperPresent = 5;
inline constexpr std::int32_t kStatusCutterJam = 6;
inline constexpr std::int32_t kStatusCutterJamCleared = 7;
inline constexpr std::int32_t kStatusPowerOff = 200;
inline constexpr std::int32_t kStatusPowerOnline = 201;

// The printer's PowerState as the device state keeps it.
inline constexpr std::int32_t kPowerUnknown = 2000;
inline constexpr std::int32_t kPowerOnline = 2001;
inline constexpr std::int32_t kPowerOffOffline = 2004;

// What the automatic status blocks have said about the printer.
struct StatusFlags {
  bool coverOpen = false;
  bool nearEnd = false;
  bool paperEnd = false;
  bool headHot = false;
  bool fatal = false;
  bool paperLayout = false;
  bool cutterJam = false;

  // Any of the six conditions that stop printing (near end is none of them).
  bool AnyError() const { return fatal || headHot || coverOpen || paperEnd || paperLayout || cutterJam; }
  bool operator==(const StatusFlags&) const = default;
};

// How a device reads the model-dependent bits.
struct StatusOptions {
  DeviceFamily family = DeviceFamily::Other;
  bool blackMarkEnabled = false;
  bool invertDrawerStatus = false;
};

using StatusBlock = std::array<std::uint8_t, 4>;

// Whether a first byte marks an automatic status block: (b0 AND 0x93) = 0x10.
constexpr bool IsAutoStatusBlock(std::uint8_t firstByte) { return (firstByte & 0x93) == 0x10; }

struct StatusBlockOutcome {
  bool drawerFlag = false;             // the drawer word for the shared port
  bool firmwareUpdateStarted = false;  // the block said the firmware update has begun
  std::vector<std::int32_t> codes;     // internal status codes, each at most once, in order
  bool restoreWanted = false;          // every error has cleared after an error changed
};

// Applies one automatic status block to `flags`. A block whose fourth byte is not 0x0F,
// 0x2F or 0x4F changes nothing and gives drawer flag 0.
StatusBlockOutcome ApplyStatusBlock(StatusFlags& flags, const StatusBlock& block, const StatusOptions& options);

// The codes that tell the application the current state at enable: cover, paper, and the
// power state when it differs from the PowerState property.
std::vector<std::int32_t> CurrentStatusCodes(const StatusFlags& flags, std::int32_t powerState,
                                             std::int32_t powerStateProperty);

// Moves the power state on an online (true) or offline report: 2001 to 2004 gives code
// 200, 2004 to 2001 gives 201; any other combination changes nothing.
std::optional<std::int32_t> ApplyOnlineReport(std::int32_t& powerState, bool online);

}  // namespace rz::opos
