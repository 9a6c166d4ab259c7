/*
 * Looks for a printer that uses the expected driver and decides, before the status window opens,
 * whether that printer can report its status. Both entry points copy the spooler's printer list
 * into plain entries and leave the choice to the rules in start_check_rules. RunStartCheck then
 * opens the chosen queue, tests its state and its jobs, and prints a small job when nothing is
 * printing. Its failures pass through Stop, which may reset the shared status block, shows the
 * message and gives the result code. FindDriverPrinter only shows a message and returns false.
 */
#include "start_check.h"

#include <winspool.h>

#include <string>
#include <vector>

#include "shared_status_block.h"
#include "start_check_rules.h"
#include "win32/message_box.h"

namespace rz::zenqstm {
namespace {

// With one second between tries, FindDriverPrinter waits about 59 seconds at most, because the
// 60th failure is reported without another wait.
constexpr int kEnumerationTries = 60;
constexpr DWORD kEnumerationRetryMs = 1000;
constexpr DWORD kWakeUpSettleMs = 2000;
constexpr DWORD kWakeUpJobSize = 15;
constexpr int kWakeUpStatus = 100;  // obtaining information

// The casts here and in Text16 rely on wchar_t being 16 bits wide, as it is on Windows. Wide
// returns the same memory, so the source string must outlive the pointer.
const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
std::u16string Text16(const wchar_t* text) { return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : u""; }

void Show(HWND owner, StartCheckStop stop) {
  const std::u16string text = StartCheckMessage(stop);
  win32::ShowMessageBox(owner, Wide(text.c_str()), Wide(kMessageCaption),
                        MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

// When failure is set, printers is empty, so callers test failure first.
struct Enumeration {
  std::vector<PrinterEntry> printers;
  std::optional<StartCheckStop> failure;
};

Enumeration EnumeratePrinters() {
  Enumeration result;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // The first call has no buffer and serves only to learn the size in bytes. Its failure is
  // expected and not checked.
  EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer;
  try {
    // With nothing to list, needed stays 0. Room for one structure is taken all the same, so that
    // the second call gets a valid pointer.
    buffer.resize(needed ? needed : sizeof(PRINTER_INFO_2W));
  } catch (const std::bad_alloc&) {
    result.failure = StartCheckStop::kEnumPrintersNoMemory;
    return result;
  }
  if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count)) {
    result.failure = StartCheckStop::kEnumPrintersFailed;
    return result;
  }
  // The string pointers in these structures lead into buffer, so each text is copied into an entry
  // before buffer is released on return.
  const auto* infos = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    result.printers.push_back(PrinterEntry{Text16(infos[i].pPrinterName), Text16(infos[i].pDriverName),
                                           Text16(infos[i].pPortName), infos[i].Attributes, infos[i].Status,
                                           infos[i].cJobs});
  }
  return result;
}

std::u16string DefaultPrinter() {
  wchar_t device[512] = {};
  // The entry has the form name,driver,port. If it is missing, the fallback of commas alone yields
  // an empty name.
  GetProfileStringW(L"windows", L"device", L",,,", device, 512);
  return DefaultPrinterName(Text16(device));
}

// A job of the printer that is printing; nullopt when the jobs cannot be listed.
std::optional<bool> HasPrintingJob(HANDLE printer, DWORD queuedJobs) {
  if (queuedJobs == 0) return false;  // an empty queue has no job printing
  std::vector<BYTE> buffer(sizeof(JOB_INFO_1W) + 1024);
  // Jobs are fetched one at a time by their position in the queue. The loop ends at the first
  // printing job, at a position past the last job, or at an error.
  for (DWORD index = 0;; ++index) {
    DWORD needed = 0, returned = 0;
    BOOL ok = EnumJobsW(printer, index, 1, 1, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &returned);
    // A job with long texts may not fit in the buffer. It grows to the size asked for and the same
    // position is tried once more; a second failure counts as not listable.
    if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > buffer.size()) {
      buffer.resize(needed);
      ok = EnumJobsW(printer, index, 1, 1, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &returned);
    }
    if (!ok) return std::nullopt;
    if (returned == 0) return false;
    if (IsPrintingJob(reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status)) return true;
  }
}

void SetBlockStatus(monitor::SharedStatusBlock& block, int code) {
  block.Update([code](monitor::StatusBlock& b) { b.status = code; });
}

// The wake-up job: the language monitor swallows its data and reads the printer's status.
bool PrintWakeUpJob(HANDLE printer) {
  // The spooler structure takes pointers to non-const text, hence the writable copies.
  std::wstring document = Wide(kWakeUpJobName), type = L"RAW";
  DOC_INFO_1W doc{document.data(), nullptr, type.data()};
  if (StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc)) == 0) return false;
  BYTE zeros[kWakeUpJobSize] = {};
  DWORD written = 0;
  WritePrinter(printer, zeros, sizeof zeros, &written);
  EndDocPrinter(printer);
  return true;
}

// The status is written before the message box, which blocks until the user closes it.
int Stop(HWND owner, StartCheckStop stop, monitor::SharedStatusBlock& block) {
  if (WritesOnlineFor(stop)) SetBlockStatus(block, 0);
  Show(owner, stop);
  return StartCheckResult(stop);
}

}  // namespace

bool FindDriverPrinter(HWND owner) {
  for (int attempt = 1;; ++attempt) {
    const Enumeration found = EnumeratePrinters();
    if (!found.failure) {
      const PrinterChoice choice = ChoosePrinter(found.printers, u"");
      // Only the absence of the driver matters here. Any other stop reason means that a printer
      // with the driver exists, even if it is not the default one or is on another port.
      if (choice.printer || choice.stop != StartCheckStop::kNoPrinter) return true;
      Show(owner, StartCheckStop::kNoPrinter);
      return false;
    }
    if (attempt >= kEnumerationTries) {
      Show(owner, *found.failure);
      return false;
    }
    Sleep(kEnumerationRetryMs);
  }
}

// Unlike FindDriverPrinter, enumerates once without retrying. Once the printer is open, every
// branch runs on to ClosePrinter, so a new branch must not return early.
StartCheckOutcome RunStartCheck(HWND owner, monitor::SharedStatusBlock& block) {
  StartCheckOutcome outcome;
  const Enumeration found = EnumeratePrinters();
  if (found.failure) return {Stop(owner, *found.failure, block), false};
  const PrinterChoice choice = ChoosePrinter(found.printers, DefaultPrinter());
  if (!choice.printer) return {Stop(owner, choice.stop, block), false};

  std::wstring name = Wide(choice.printer->name.c_str());
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {Stop(owner, StartCheckStop::kOpenPrinterFailed, block), false};
  // The queue state comes first, so that a paused or offline queue is reported before its jobs are
  // listed or a job is added. A queue that already prints falls through all branches with result 0
  // and no wake-up job.
  if (const auto stop = QueueStateStop(choice.printer->attributes, choice.printer->status)) {
    outcome.result = Stop(owner, *stop, block);
  } else if (const auto printing = HasPrintingJob(printer, choice.printer->jobs); !printing) {
    outcome.result = Stop(owner, StartCheckStop::kEnumJobsFailed, block);
  } else if (!*printing) {
    // Set before the job is sent, so that a status written to the block while the job runs is not
    // overwritten by this one.
    SetBlockStatus(block, kWakeUpStatus);
    outcome.wakeUpPrinted = PrintWakeUpJob(printer);
    if (!outcome.wakeUpPrinted) outcome.result = Stop(owner, StartCheckStop::kStartDocFailed, block);
  }
  ClosePrinter(printer);
  // Applies also when a job was already printing; a stopped check returns without the wait.
  if (outcome.result == 0) Sleep(kWakeUpSettleMs);
  return outcome;
}

}  // namespace rz::zenqstm
