#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rz::ports {

// Turns a simulator's "busy=0 select=1 paper-out=0 error=0 ack=0" into the status byte
// that IOCTL_PAR_QUERY_INFORMATION gives (see README.md for the mapping). nullopt when one
// of busy, select, paper-out or error is missing or not 0/1.
std::optional<std::uint8_t> LptStatusByte(std::string_view lines);

}  // namespace rz::ports
