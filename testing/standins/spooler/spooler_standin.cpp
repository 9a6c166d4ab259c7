/*
 * Drives a print monitor DLL through the function table it returns, in the spooler's place. Load
 * has to succeed first, because the port and job methods call through monitor_. Print joins them
 * into one job: it is queued in SpoolerQueue, started, written, ended, repeated for each restart
 * and then removed. Write and Print watch the shared queue's flags to learn of a delete or restart
 * that arrives while data is being sent.
 */
#include "spooler_standin.h"

#include <algorithm>

namespace rz::standins {
namespace {

using InitializeFn = LPMONITOR2(WINAPI*)(PMONITORINIT, PHANDLE);

}  // namespace

SpoolerStandin::~SpoolerStandin() { Unload(); }

bool SpoolerStandin::Load(const std::wstring& dllPath) {
  module_ = LoadLibraryW(dllPath.c_str());
  if (!module_) {
    error_ = "cannot load the monitor (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  auto initialize = reinterpret_cast<InitializeFn>(
      reinterpret_cast<void*>(GetProcAddress(module_, "InitializePrintMonitor2")));
  if (!initialize) {
    error_ = "no InitializePrintMonitor2 export";
    return false;
  }
  // init_ is a member, so the address given to the monitor stays valid after Load returns.
  init_.cbSize = sizeof init_;
  init_.hSpooler = this;
  init_.bLocal = TRUE;
  monitor_ = initialize(&init_, &monitorHandle_);
  if (!monitor_ || !monitorHandle_) {
    error_ = "InitializePrintMonitor2 failed (error " + std::to_string(GetLastError()) + ")";
    // With monitor_ null, Unload skips the Shutdown call but still frees the library, which stays
    // loaded after this failure.
    monitor_ = nullptr;
    return false;
  }
  return true;
}

// Shutdown runs before FreeLibrary because its code lives in the DLL. Clearing module_ makes a
// second call, such as the destructor's after an explicit Unload, return at once.
void SpoolerStandin::Unload() {
  if (!module_) return;
  if (monitor_ && monitor_->pfnShutdown) monitor_->pfnShutdown(monitorHandle_);
  FreeLibrary(module_);
  module_ = nullptr;
  monitor_ = nullptr;
}

HANDLE SpoolerStandin::OpenPort(const std::wstring& portName, const std::wstring& printerName) {
  HANDLE port = nullptr;
  // The monitor's functions take non-const strings, so they get local copies.
  std::wstring name = portName, printer = printerName;
  if (!monitor_->pfnOpenPortEx(monitorHandle_, portMonitor_.MonitorHandle(), name.data(), printer.data(), &port,
                               portMonitor_.Table())) {
    return nullptr;
  }
  return port;
}

BOOL SpoolerStandin::ClosePort(HANDLE port) { return monitor_->pfnClosePort(port); }

BOOL SpoolerStandin::StartDoc(HANDLE port, const std::wstring& printerName, DWORD jobId,
                              const std::wstring& document) {
  std::wstring printer = printerName, name = document, type = L"RAW";
  DOC_INFO_1W doc{name.data(), nullptr, type.data()};
  return monitor_->pfnStartDocPort(port, printer.data(), jobId, 1, reinterpret_cast<BYTE*>(&doc));
}

std::size_t SpoolerStandin::Write(HANDLE port, DWORD jobId, const std::vector<unsigned char>& data, std::size_t chunk,
                                  DWORD stallLimitMs) {
  std::size_t done = 0;
  ULONGLONG lastProgress = GetTickCount64();
  SpoolerQueue& queue = SpoolerQueue::Instance();
  while (done < data.size() && !queue.IsDeleting(jobId) && !queue.RestartAsked(jobId)) {
    // With 10000 bytes and a chunk of 4096, the pieces are 4096, 4096 and 1808 if all is taken. If
    // the monitor takes 1000 of the first, the next piece starts at byte 1000.
    std::vector<unsigned char> piece(data.begin() + done, data.begin() + done + std::min(chunk, data.size() - done));
    DWORD written = 0;
    monitor_->pfnWritePort(port, piece.data(), static_cast<DWORD>(piece.size()), &written);
    // Progress is judged by the reported count, not the return value, and is capped so that `done`
    // cannot pass the end of the data.
    done += std::min<std::size_t>(written, piece.size());
    if (written > 0) {
      // Each accepted byte count restarts the clock, so the limit bounds the time without
      // progress, not the whole transfer. It is checked only after WritePort returns.
      lastProgress = GetTickCount64();
    } else if (GetTickCount64() - lastProgress > stallLimitMs) {
      break;
    }
  }
  return done;
}

BOOL SpoolerStandin::EndDoc(HANDLE port) { return monitor_->pfnEndDocPort(port); }

SpoolerStandin::JobRun SpoolerStandin::Print(HANDLE port, const std::wstring& printerName,
                                             const std::wstring& document, const std::vector<unsigned char>& data,
                                             const std::wstring& user) {
  JobRun run;
  SpoolerQueue& queue = SpoolerQueue::Instance();
  const DWORD jobId = queue.Submit(printerName, document, user);
  if (jobId == 0) {
    run.startError = GetLastError();
    return run;
  }
  run.started = StartDoc(port, printerName, jobId, document);
  if (!run.started) {
    run.startError = GetLastError();
    queue.Remove(jobId);
    return run;
  }
  run.accepted = Write(port, jobId, data);
  run.ended = EndDoc(port);
  // A restarted job is printed again from its start, as the spooler does.
  while (queue.TakeRestart(jobId)) {
    // TakeRestart has cleared both the restart and deleting flags; with either still set, Write
    // would send nothing. After a completed pass, `accepted` and `ended` describe that pass, not a
    // sum.
    ++run.restarts;
    run.started = StartDoc(port, printerName, jobId, document);
    if (!run.started) break;
    run.accepted = Write(port, jobId, data);
    run.ended = EndDoc(port);
  }
  queue.Remove(jobId);
  return run;
}

}  // namespace rz::standins
