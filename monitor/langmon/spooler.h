#pragma once
#include <windows.h>

#include <string>

#include "spooler_calls.h"
#include "win32/critical_section.h"

namespace rz::zenqlm {

// The monitor's calls into the spooler, each one under the spooler-call lock.
class Spooler {
 public:
  // Takes winspool's functions and the host's replacements (see SpoolerCalls).
  void Load();

  win32::CriticalSection& CallLock() { return lock_; }

  // Null with GetLastError set on failure. `access` 0 opens with no defaults.
  HANDLE OpenPrinter(const std::wstring& name, DWORD access);
  // Closes and clears `printer` when it is open.
  void ClosePrinter(HANDLE& printer);

  struct JobState {
    bool found = false;
    DWORD status = 0;  // JOB_STATUS_* when found
    DWORD error = ERROR_SUCCESS;
  };
  JobState GetJob(HANDLE printer, DWORD jobId);
  bool SetJobCommand(HANDLE printer, DWORD jobId, DWORD command);

  enum class Lookup { kFound, kNotFound, kNoMemory };
  // The user and document of the job, found by listing the queue one job at a time.
  Lookup FindJobNames(HANDLE printer, DWORD jobId, std::wstring& user, std::wstring& document);
  // True when the queue holds more than one job.
  bool HasMoreThanOneJob(HANDLE printer);
  // Replaces the queue's status bits (PRINTER_INFO_6).
  bool SetQueueStatus(HANDLE printer, DWORD status);
  bool SetQueueStatus(const std::wstring& printerName, DWORD status);
  // The local machine's printer driver directory (environment default); empty on failure.
  std::wstring PrinterDriverDirectory();
  // Jobs in the printer's queue (PRINTER_INFO_2 cJobs); 0 when it cannot be read.
  DWORD QueuedJobs(const std::wstring& printerName);
  // Waits for the object at most `limitMs` (taken without the spooler-call lock).
  DWORD WaitLimited(HANDLE object, DWORD limitMs) { return calls_.waitLimited(object, limitMs); }
  // The watcher's pause before an idle pass (taken without the spooler-call lock).
  DWORD WatcherPause(HANDLE wake, DWORD periodMs) { return calls_.watcherPause(wake, periodMs); }

 private:
  SpoolerCalls calls_{};
  win32::CriticalSection lock_;
};

}  // namespace rz::zenqlm
