#pragma once

// Names through which tests watch and steer the RZSharedPort stand-in.
namespace rz::standin {

// Mutex that makes one instance per sharing id: "<prefix><id>". A start that finds it taken
// leaves at once.
inline constexpr char kInstanceMutexPrefix[] = "RZSharedPortStandIn";
// Event "<prefix><id>" that such a start sets, when a test made it, before it leaves.
inline constexpr char kLeftEventPrefix[] = "RZSharedPortStandInLeft";
// Environment variable naming an event: the instance shows no window until it is set.
inline constexpr char kHoldWindowVariable[] = "RZ_SHAREDPORT_HOLD_WINDOW";

}  // namespace rz::standin
