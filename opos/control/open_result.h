#pragma once
#include <cstdint>

#include "opos/service/result_codes.h"

namespace rz::opos {

// OpenResult values that only the control object sets (the others: result_codes.h).
inline constexpr std::int32_t OPOS_OR_ALREADYOPEN = 301;
inline constexpr std::int32_t OPOS_OR_REGPROGID = 303;

}  // namespace rz::opos
