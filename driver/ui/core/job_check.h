#pragma once
// The check of a job's DEVMODE before it prints.
#include <cstdint>
#include <span>

#include "custom_paper.h"
#include "driver_data.h"

namespace rz::ui {

namespace job_message {
inline constexpr int kInvalidSettings = 200, kTooManyCopies = 204, kInvalidPaper = 208,
                     kTrayForManualPaper = 210, kInvalidManualMode = 212, kNoDataFile = 215;
}  // namespace job_message

// 0 when the DEVMODE (its bytes up to dmSize + dmDriverExtra) may print, else the id of the
// message that says why. Custom papers and the user-defined paper skip the data-file paper
// checks; an id of no paper is refused with 208.
int CheckJobDevMode(std::span<const uint8_t> devmode, const driver::DriverData& data,
                    const driver::CustomPaperList& customs);

}  // namespace rz::ui
