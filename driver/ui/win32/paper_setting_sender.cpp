/*
 * Writes byte blocks to a named printer as one spooler document. The paper setting and the buzzer
 * test both go through SendRawJob, which opens the printer, starts the document, writes the blocks
 * in order and closes again.
 */
#include "paper_setting_sender.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "paper_setting_job.h"

namespace rz::ui::win32 {

bool SendRawJob(const std::wstring& printerName, const std::wstring& document,
                const std::vector<std::vector<uint8_t>>& writes) {
  if (writes.empty() || printerName.empty()) return false;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, nullptr)) return false;
  DOC_INFO_1W doc{const_cast<LPWSTR>(document.c_str()), nullptr, nullptr};
  bool ok = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) != 0;
  const bool started = ok;
  for (const auto& bytes : writes) {
    if (!ok) break;
    DWORD written = 0;
    // A short write counts as a failure and stops the remaining blocks.
    ok = WritePrinter(printer, const_cast<uint8_t*>(bytes.data()),
                      static_cast<DWORD>(bytes.size()), &written) &&
         written == bytes.size();
  }
  // A started document is ended even after a failed write, and the printer is closed on either
  // path.
  if (started && !EndDocPrinter(printer)) ok = false;
  ClosePrinter(printer);
  return ok;
}

int SendPaperSettingJob(const std::wstring& printerName, const driver::CustomPaper& paper) {
  return SendRawJob(printerName, L"Printer setting data", PaperSettingWrites(paper)) ? 1 : 0;
}

int SendBuzzerTest(const std::wstring& printerName, const std::vector<uint8_t>& bytes) {
  return SendRawJob(printerName, L"Buzzer", {bytes}) ? 1 : 0;
}

}  // namespace rz::ui::win32
