#pragma once
// The printer's status answers, built from its conditions.
#include <array>
#include <cstdint>
#include <optional>

#include "printer_state.h"

namespace rzsim {

// Automatic status block: first byte (b AND 0x93) = 0x10, the others (b AND 0x90) = 0.
//   byte 0: 0x04 drawer sensor (set while the drawer is closed), 0x08 off line, 0x20 cover open
//   byte 1: 0x0C cutter jam, 0x20 fatal error, 0x40 head hot
//   byte 2: 0x03 paper near end (also at paper end), 0x0C paper end
//   byte 3: 0x0F
using AutoStatus = std::array<std::uint8_t, 4>;
AutoStatus AutoStatusOf(const Conditions& c);

// Answer to DLE EOT n (n = 1 to 4): one byte with (b AND 0x93) = 0x12; none for other n.
//   n = 1: 0x04 drawer sensor (set while closed), 0x08 off line
//   n = 2: 0x04 cover open, 0x20 stopped at paper end, 0x40 error
//   n = 3: 0x0C cutter error, 0x20 fatal error, 0x40 head hot
//   n = 4: 0x0C paper near end (also at paper end), 0x60 paper end
std::optional<std::uint8_t> RealTimeStatusOf(const Conditions& c, unsigned n);

}  // namespace rzsim
