#pragma once
// Sends a paper's width setting and layout to the printer as the RAW job "Printer setting data".
#include <cstdint>
#include <string>
#include <vector>

#include "custom_paper.h"

namespace rz::ui::win32 {

// SendPaperSettingJob: 1 when all four writes went out whole, else 0.
int SendPaperSettingJob(const std::wstring& printerName, const driver::CustomPaper& paper);

// One RAW job of `bytes` named `document` on the printer; true when written whole.
bool SendRawJob(const std::wstring& printerName, const std::wstring& document,
                const std::vector<std::vector<uint8_t>>& writes);

}  // namespace rz::ui::win32
