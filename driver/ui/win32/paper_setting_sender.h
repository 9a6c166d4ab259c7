#pragma once
// The page jobs: a paper's width setting and layout ("Printer setting data") and the buzzer
// test ("Buzzer"), each a RAW job on the printer of the sheet.
#include <cstdint>
#include <string>
#include <vector>

#include "custom_paper.h"

namespace rz::ui::win32 {

// SendPaperSettingJob: 1 when all four writes went out whole, else 0.
int SendPaperSettingJob(const std::wstring& printerName, const driver::CustomPaper& paper);

// SendBuzzerTest: the buzzer test as the job "Buzzer"; 1 when written whole.
int SendBuzzerTest(const std::wstring& printerName, const std::vector<uint8_t>& bytes);

// One RAW job of `bytes` named `document` on the printer; true when written whole.
bool SendRawJob(const std::wstring& printerName, const std::wstring& document,
                const std::vector<std::vector<uint8_t>>& writes);

}  // namespace rz::ui::win32
