#pragma once
#include <cstdint>
#include <vector>

#include "opos/link/print_data.h"

namespace rz::opos {

// Adds an item behind every other and its byte length to the block's total.
CPrintToken& AppendItem(CPrintData& block, std::int32_t code, std::int32_t number, std::vector<std::uint8_t> bytes);
// Adds an item without bytes before every other.
CPrintToken& PrependItem(CPrintData& block, std::int32_t code, std::int32_t number);

}  // namespace rz::opos
