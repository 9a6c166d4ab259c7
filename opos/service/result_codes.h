/*
 * Names the numbers that the service object reports: result codes, OpenResult values, and the
 * State and PowerState values. They are part of the OPOS interface that applications compare
 * against, so the values must not be renumbered.
 */
#pragma once
#include <cstdint>

namespace rz::opos {

// OPOS result codes.
inline constexpr std::int32_t OPOS_SUCCESS = 0;
inline constexpr std::int32_t OPOS_E_CLOSED = 101;
inline constexpr std::int32_t OPOS_E_CLAIMED = 102;
inline constexpr std::int32_t OPOS_E_NOTCLAIMED = 103;
inline constexpr std::int32_t OPOS_E_NOSERVICE = 104;
inline constexpr std::int32_t OPOS_E_DISABLED = 105;
inline constexpr std::int32_t OPOS_E_ILLEGAL = 106;
inline constexpr std::int32_t OPOS_E_NOHARDWARE = 107;
inline constexpr std::int32_t OPOS_E_OFFLINE = 108;
inline constexpr std::int32_t OPOS_E_NOEXIST = 109;
inline constexpr std::int32_t OPOS_E_EXISTS = 110;
inline constexpr std::int32_t OPOS_E_FAILURE = 111;
inline constexpr std::int32_t OPOS_E_TIMEOUT = 112;
inline constexpr std::int32_t OPOS_E_BUSY = 113;
// The detail is then in the ResultCodeExtended property: a SetBitmap that does not fit the NV
// memory returns this code and leaves 206 there.
inline constexpr std::int32_t OPOS_E_EXTENDED = 114;

// OpenResult values of a failed OpenService.
inline constexpr std::int32_t OPOS_OR_REGBADNAME = 302;
inline constexpr std::int32_t OPOS_OR_CREATE = 304;
inline constexpr std::int32_t OPOS_OR_BADIF = 305;
inline constexpr std::int32_t OPOS_ORS_CONFIG = 403;

// State values.
inline constexpr std::int32_t OPOS_S_CLOSED = 1;
inline constexpr std::int32_t OPOS_S_IDLE = 2;
inline constexpr std::int32_t OPOS_S_BUSY = 3;
inline constexpr std::int32_t OPOS_S_ERROR = 4;

// PowerState values.
inline constexpr std::int32_t OPOS_PS_UNKNOWN = 2000;
// The same number also serves as the StatusUpdate value for power online.
inline constexpr std::int32_t OPOS_PS_ONLINE = 2001;

}  // namespace rz::opos
