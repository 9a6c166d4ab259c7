#pragma once
// Fields recomputed from the others at every merge and default build.
#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"

namespace rz::driver {

// UpdateDerivedSettings: the buzzer on/off times, then the paper geometry block.
void UpdateDerivedSettings(DriverDevMode& dev, const DriverData& data,
                           const CustomPaperList& customs);

// MulDiv: value × numerator / denominator rounded half away from zero; -1 for denominator 0
// or a result beyond 32 bits.
int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator);

}  // namespace rz::driver
