#pragma once
// The "Printer setting data" job: a paper's width setting and layout block inside the
// user-setting mode, as four writes.
#include <cstdint>
#include <vector>

#include "custom_paper.h"
#include "driver_data.h"

namespace rz::ui {

using driver::CustomPaper;

// Setting 117: the paper width in millimetres rounded up; 80 for widths from 70.1 to 79.9 mm
// and 83 for widths from 80.1 to 82.9 mm.
int16_t PaperWidthSetting(int32_t paperWidth);

// The record a data-file paper gives the job.
CustomPaper PaperRecordFromDataFile(const driver::DriverItem& paper);

// Enter the user-setting mode, setting 117, the layout block, leave the mode. Empty when the
// layout block cannot be built.
std::vector<std::vector<uint8_t>> PaperSettingWrites(const CustomPaper& paper);

}  // namespace rz::ui
