#pragma once
#include <cstdint>
#include <optional>

namespace rz::opos {

// The properties that status reports change: CoverOpen, RecEmpty, RecNearEnd.
struct ReceiptConditions {
  std::int32_t CoverOpen = 0;
  std::int32_t RecEmpty = 0;
  std::int32_t RecNearEnd = 0;
  bool operator==(const ReceiptConditions&) const = default;
};

// What one internal status code does.
struct StatusUpdateEffect {
  std::int32_t status = 0;                 // the StatusUpdate value to queue
  std::optional<std::int32_t> powerState;  // the new PowerState, for the power codes
};

// Applies an internal status code (1 to 7, 200, 201) to the properties and gives the
// StatusUpdate value: 11, 12, 25, 24, 26, 62, 63, 2004, 2001. The power codes do nothing
// at all unless PowerNotify is 1; an unknown code does nothing.
std::optional<StatusUpdateEffect> ApplyStatusCode(ReceiptConditions& conditions, std::int32_t code,
                                                  std::int32_t powerNotify);

// StatusUpdate value of the idle notice (FlagWhenIdle).
inline constexpr std::int32_t PTR_SUE_IDLE = 1001;

// StatusUpdate value of a firmware-update report: 2100 + percent up to 100, the value
// itself above (a final status code).
constexpr std::int32_t FirmwareUpdateStatusValue(std::int32_t value) { return value <= 100 ? 2100 + value : value; }

}  // namespace rz::opos
