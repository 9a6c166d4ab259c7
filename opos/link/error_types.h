#pragma once
#include <cstdint>

#include "opos/link/status_block.h"

namespace rz::opos {

// Error types: what stops the printer, ranked into one code.
inline constexpr std::int32_t kErrorNone = 0;
inline constexpr std::int32_t kErrorPaperEnd = 1;
inline constexpr std::int32_t kErrorCoverOpen = 3;
inline constexpr std::int32_t kErrorFatal = 4;
inline constexpr std::int32_t kErrorPowerOff = 5;
inline constexpr std::int32_t kErrorPaperLayout = 6;
inline constexpr std::int32_t kErrorCutterJam = 7;
inline constexpr std::int32_t kErrorTimeout = 10;
inline constexpr std::int32_t kErrorHeadHot = 104;

// The one error type of the current state. Highest first: fatal, power off, cutter jam,
// head hot, cover open, paper end, paper layout (KM-66D family always, other models only
// with BlackMarkEnabled).
std::int32_t ErrorTypeOf(const StatusFlags& flags, const StatusOptions& options, std::int32_t powerState);

struct ResultCodes {
  std::int32_t resultCode = 0;
  std::int32_t resultCodeExtended = 0;
  bool operator==(const ResultCodes&) const = default;
};

// ResultCode and ResultCodeExtended of an error type; an unknown type is 111 / 0.
ResultCodes MapErrorToResultCode(std::int32_t errorType);

// The string resource of ErrorString for the current state; 0 when none applies. Its own
// order, not the error type's: paper layout (with BlackMarkEnabled), paper end, cover open,
// head hot, cutter jam, power off or off line, fatal.
int ErrorTextIdOf(const StatusFlags& flags, const StatusOptions& options, std::int32_t powerState);

// ErrorLevel: 3 fatal; 2 cover open, paper end, paper layout, head hot, cutter jam or
// power off; else 1.
std::int32_t ErrorLevelOf(const StatusFlags& flags, std::int32_t powerState);

// ErrorStation: 2 (receipt) when any of the six printing errors is set, else 0.
std::int32_t ErrorStationOf(const StatusFlags& flags);

}  // namespace rz::opos
