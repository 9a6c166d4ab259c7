#pragma once
// The decoded, human-readable line of a command.
#include <string>

#include "command.h"

namespace rzsim {

// One line such as `ESC @`, `GS ( H fn=48 id="0001"`, `TEXT "Total  12.00"` or `UNKNOWN 0x7F`.
std::string Describe(const Command& command);

}  // namespace rzsim
