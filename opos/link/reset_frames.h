#pragma once
#include <cstdint>

namespace rz::opos {

// The printer resets of the link's recovery: RESET restarts the printer; RESET3 (USB only)
// keeps the port and is answered with kReset3Answer.
inline constexpr std::uint8_t kResetCommand[] = {0x00, 0x00, 0x00, 0x1B, 0x3D, 0x02, 'R',
                                                 'E',  'S',  'E',  'T',  0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kReset3Command[] = {0x00, 0x00, 0x00, 0x1B, 0x3D, 0x02, 'R', 'E',
                                                  'S',  'E',  'T',  '3',  0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kReset3Answer[] = {0x3B, 0x33, 0x00};

// How long the link waits for a printer to go off and come back after a reset.
inline constexpr unsigned long kPowerChangeMs = 5000;

}  // namespace rz::opos
