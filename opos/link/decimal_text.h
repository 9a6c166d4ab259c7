#pragma once
#include <cstdint>
#include <string_view>

namespace rz::opos {

// The decimal value of a text as atol reads it: leading blanks, an optional sign, then
// digits up to the first other character; no digits gives 0. Values beyond the 32-bit
// range saturate instead of overflowing.
std::int32_t ParseDecimal(std::string_view text);

}  // namespace rz::opos
