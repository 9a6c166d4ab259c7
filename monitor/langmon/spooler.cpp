/*
 * Wraps the print spooler functions in a table of calls guarded by one lock. Load fills the table
 * with the system functions and then lets the host program replace single entries, so it must run
 * before the other methods. Methods that call one another enter the lock again. Queries of
 * variable size go through CallGrowing, and running out of memory for their buffers becomes a
 * return value instead of an exception.
 */
#include "spooler.h"

#include <new>
#include <vector>

namespace rz::zenqlm {
namespace {

template <typename Fn>
void TakeOver(Fn& entry, Fn replacement) {
  // A null entry keeps the system function, so a host may replace just some of them.
  if (replacement) entry = replacement;
}

// A GetJob/EnumJobs style call, grown until the buffer is large enough.
template <typename Call>
bool CallGrowing(std::vector<BYTE>& buffer, Call call) {
  DWORD needed = 0;
  // The data can grow between two calls, hence several tries. With a 600-byte buffer and 900
  // needed, it is resized to 900 and the call repeated; after four failures it gives up.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (call(buffer.empty() ? nullptr : buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) return true;
    // Any other error, or a needed size the buffer already has, cannot be cured by growing.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    buffer.resize(needed);
  }
  return false;
}

}  // namespace

void Spooler::Load() {
  calls_ = SpoolerCalls{sizeof(SpoolerCalls), ::OpenPrinterW, ::ClosePrinter, ::GetJobW, SetJobW, EnumJobsW,
                        GetPrinterW, SetPrinterW, GetPrinterDriverDirectoryW, WaitForSingleObject,
                        WaitForSingleObject};
  // A null module name means the executable that started the process, so only the host program
  // itself can offer the export.
  const auto source = reinterpret_cast<SpoolerCallsSource>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), kSpoolerCallsExport)));
  const SpoolerCalls* host = source ? source() : nullptr;
  // A different size means a different table layout, so no entry is taken from it.
  if (!host || host->size != sizeof(SpoolerCalls)) return;
  TakeOver(calls_.openPrinter, host->openPrinter);
  TakeOver(calls_.closePrinter, host->closePrinter);
  TakeOver(calls_.getJob, host->getJob);
  TakeOver(calls_.setJob, host->setJob);
  TakeOver(calls_.enumJobs, host->enumJobs);
  TakeOver(calls_.getPrinter, host->getPrinter);
  TakeOver(calls_.setPrinter, host->setPrinter);
  TakeOver(calls_.getPrinterDriverDirectory, host->getPrinterDriverDirectory);
  TakeOver(calls_.waitLimited, host->waitLimited);
  TakeOver(calls_.watcherPause, host->watcherPause);
}

HANDLE Spooler::OpenPrinter(const std::wstring& name, DWORD access) {
  win32::Lock lock(lock_);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE printer = nullptr;
  std::wstring copy = name;
  // Access 0 passes no defaults at all, which is how QueuedJobs opens the printer. The name is a
  // copy because the call takes a non-const string.
  if (!calls_.openPrinter(copy.data(), &printer, access ? &defaults : nullptr)) return nullptr;
  return printer;
}

void Spooler::ClosePrinter(HANDLE& printer) {
  if (!printer) return;
  win32::Lock lock(lock_);
  calls_.closePrinter(printer);
  // The caller's handle is cleared through the reference, so closing it twice does nothing the
  // second time.
  printer = nullptr;
}

Spooler::JobState Spooler::GetJob(HANDLE printer, DWORD jobId) {
  win32::Lock lock(lock_);
  JobState state;
  try {
    // The strings of the job lie behind the structure in the same buffer; the extra 512 bytes
    // leave room for them before it has to grow.
    std::vector<BYTE> buffer(sizeof(JOB_INFO_2W) + 512);
    if (!CallGrowing(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
          return calls_.getJob(printer, jobId, 2, data, size, needed);
        })) {
      state.error = GetLastError();
      return state;
    }
    state.found = true;
    state.status = reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->Status;
  } catch (const std::bad_alloc&) {
    state.error = ERROR_NOT_ENOUGH_MEMORY;
  }
  return state;
}

bool Spooler::SetJobCommand(HANDLE printer, DWORD jobId, DWORD command) {
  win32::Lock lock(lock_);
  return calls_.setJob(printer, jobId, 0, nullptr, command) != FALSE;
}

Spooler::Lookup Spooler::FindJobNames(HANDLE printer, DWORD jobId, std::wstring& user, std::wstring& document) {
  win32::Lock lock(lock_);
  try {
    std::vector<BYTE> buffer(sizeof(JOB_INFO_1W) + 512);
    // Reads the queue one job at a time, reusing the buffer. Past the last job the call brings
    // back no entry, which ends the search as kNotFound.
    for (DWORD index = 0;; ++index) {
      DWORD returned = 0;
      if (!CallGrowing(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
            return calls_.enumJobs(printer, index, 1, 1, data, size, needed, &returned);
          }) ||
          returned == 0) {
        return Lookup::kNotFound;
      }
      const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
      if (job->JobId == jobId) {
        // Copied out because the pointers lead into the buffer, which is gone after return; a null
        // name becomes empty.
        user = job->pUserName ? job->pUserName : L"";
        document = job->pDocument ? job->pDocument : L"";
        return Lookup::kFound;
      }
    }
  } catch (const std::bad_alloc&) {
    return Lookup::kNoMemory;
  }
}

bool Spooler::HasMoreThanOneJob(HANDLE printer) {
  win32::Lock lock(lock_);
  try {
    std::vector<BYTE> buffer(2 * sizeof(JOB_INFO_2W) + 1024);
    DWORD returned = 0;
    // Two at most: whether a second job waits is all that matters.
    if (!CallGrowing(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
          return calls_.enumJobs(printer, 0, 2, 2, data, size, needed, &returned);
        })) {
      // A failed query counts as no second job.
      return false;
    }
    return returned > 1;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Spooler::SetQueueStatus(HANDLE printer, DWORD status) {
  win32::Lock lock(lock_);
  // This structure holds nothing but the status, so a fixed size is enough and no other printer
  // setting is written back.
  PRINTER_INFO_6 info{};
  DWORD needed = 0;
  if (!calls_.getPrinter(printer, 6, reinterpret_cast<BYTE*>(&info), sizeof info, &needed)) return false;
  info.dwStatus = status;
  return calls_.setPrinter(printer, 6, reinterpret_cast<BYTE*>(&info), 0) != FALSE;
}

bool Spooler::SetQueueStatus(const std::wstring& printerName, DWORD status) {
  if (printerName.empty()) return false;
  // Held over open, set and close, each of which takes it again, so other users of this lock
  // cannot come in between.
  win32::Lock lock(lock_);
  HANDLE printer = OpenPrinter(printerName, PRINTER_ALL_ACCESS);
  if (!printer) return false;
  const bool done = SetQueueStatus(printer, status);
  ClosePrinter(printer);
  return done;
}

std::wstring Spooler::PrinterDriverDirectory() {
  win32::Lock lock(lock_);
  wchar_t directory[MAX_PATH + 1] = {};
  DWORD needed = 0;
  // The stated size leaves out the last element, so the text always ends in a zero: with MAX_PATH
  // at 260, the array has 261 elements and the call may fill 260.
  if (!calls_.getPrinterDriverDirectory(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory),
                                        sizeof directory - sizeof(wchar_t), &needed)) {
    return {};
  }
  return directory;
}

DWORD Spooler::QueuedJobs(const std::wstring& printerName) {
  win32::Lock lock(lock_);
  HANDLE printer = OpenPrinter(printerName, 0);
  // A printer that cannot be opened, a failed query and a lack of memory all count as 0 jobs, so 0
  // does not prove that the queue is empty.
  if (!printer) return 0;
  DWORD jobs = 0;
  try {
    std::vector<BYTE> buffer(sizeof(PRINTER_INFO_2W) + 1024);
    if (CallGrowing(buffer, [&](BYTE* data, DWORD size, DWORD* needed) {
          return calls_.getPrinter(printer, 2, data, size, needed);
        })) {
      jobs = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->cJobs;
    }
  } catch (const std::bad_alloc&) {
  }
  // Placed after the try block, so the handle is closed even when the buffer could not be
  // allocated.
  ClosePrinter(printer);
  return jobs;
}

}  // namespace rz::zenqlm
