#pragma once
// The bytes of the Operation page's buzzer test, sent as the job "Buzzer".
#include <cstdint>
#include <vector>

#include "driver_data.h"

namespace rz::ui {

// Pattern 512: ESC p 0 10 10 (the drawer port). Any other pattern: ESC p 3 t1 t2 n with t1, t2
// half the pattern's on and off times (feature 44) and n the repeat count (0 for pattern 0).
std::vector<uint8_t> BuzzerTestBytes(const driver::DriverData& data, int pattern, int repeat);

}  // namespace rz::ui
