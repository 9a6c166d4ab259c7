/*
 * Keeps a process-wide record of print jobs beside real winspool printers and answers a set of
 * winspool-style calls from both. Submit starts a real document that prints to a temporary file,
 * and its record stays in jobs_ until Remove. In between, ControlJob notes commands and sets the
 * flags that QueryJob, ListJobs, IsDeleting and TakeRestart read. Calls that arrive with a printer
 * handle turn it into a name through NameOf, because jobs and queue status are kept by printer
 * name. The mutex is recursive because methods that hold it call others that lock it again.
 */
#include "spooler_queue.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "limited_waits.h"
#include "spooler_calls.h"
#include "standin_printer_driver.h"
#include "watcher_passes.h"

namespace rz::standins {
namespace {

// Installation and AddPrinterW both use this name, and the two must agree for the printer to find
// its driver.
constexpr wchar_t kDriverName[] = L"RZ240 Stand-in Driver";

// Packs job records and their texts into the caller's buffer, as EnumJobs does.
template <typename Info, typename Fill>
BOOL PackJobs(const std::vector<SpoolerQueue::Job>& jobs, LPBYTE buffer, DWORD size, LPDWORD needed,
              LPDWORD returned, Fill fill) {
  // Room for the fixed records plus three texts per job, each with its terminator. Texts of 1, 3
  // and 2 characters need (1 + 3 + 2 + 3) * 2 = 18 bytes beyond the record.
  DWORD total = 0;
  for (const auto& job : jobs) {
    total += sizeof(Info) + static_cast<DWORD>((job.printer.size() + job.document.size() + job.user.size() + 3) *
                                               sizeof(wchar_t));
  }
  *needed = total;
  *returned = 0;
  // A sizing call with no buffer ends here with `needed` set and `returned` at 0. An empty job
  // list needs 0 bytes, so it succeeds even with a null buffer.
  if (size < total || (!buffer && total > 0)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The records form an array at the front and the texts follow the last record, so callers can
  // index the buffer as Info[].
  auto* infos = reinterpret_cast<Info*>(buffer);
  auto* text = reinterpret_cast<wchar_t*>(buffer + sizeof(Info) * jobs.size());
  // Copies one text with its terminator and moves the write position on. The pointers stored in
  // the records lead into the caller's buffer and are valid only as long as it is.
  auto place = [&text](const std::wstring& s) {
    wchar_t* at = text;
    std::memcpy(at, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
    text += s.size() + 1;
    return at;
  };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    infos[i] = Info{};
    infos[i].JobId = jobs[i].id;
    infos[i].pPrinterName = place(jobs[i].printer);
    infos[i].pDocument = place(jobs[i].document);
    infos[i].pUserName = place(jobs[i].user);
    infos[i].Status = jobs[i].deleting ? JOB_STATUS_DELETING : 0;
    // Runs after the common fields are set, so a level can add its own fields or override these.
    fill(infos[i], i);
  }
  *returned = static_cast<DWORD>(jobs.size());
  return TRUE;
}

}  // namespace

// The WINAPI callbacks are static and get no context argument, so they reach the shared state
// through this one object, built on first use.
SpoolerQueue& SpoolerQueue::Instance() {
  static SpoolerQueue queue;
  return queue;
}

// The name is remembered only after AddPrinterW succeeds, so DeletePrinters touches just the
// printers made here. Closing the handle leaves the printer installed.
bool SpoolerQueue::CreatePrinter(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!InstallStandinPrinterDriver(kDriverName)) return false;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pPortName = const_cast<LPWSTR>(L"FILE:");
  info.pDriverName = const_cast<LPWSTR>(kDriverName);
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return false;
  ClosePrinter(printer);
  printers_.push_back(name);
  return true;
}

// Jobs go before printers, because each one still holds an open printer handle and an unfinished
// document. Remove erases the first entry each time, which is what ends the loop. The output
// counter is left running, so later file names do not repeat earlier ones.
void SpoolerQueue::DeletePrinters() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  while (!jobs_.empty()) Remove(jobs_.begin()->first);
  for (const auto& name : printers_) {
    HANDLE printer = nullptr;
    // Deleting a printer needs administer access, which an open with default rights does not ask
    // for.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &all)) {
      ::DeletePrinter(printer);
      ClosePrinter(printer);
    }
  }
  printers_.clear();
  queueStatus_.clear();
  queueStatusChanges_.clear();
  driverDirectory_.clear();
}

// The id comes from StartDocPrinterW, so the same number works for GetJobW and SetJobW. The
// document is left open, with its handle in the record, until Remove ends it. On failure no record
// is kept.
DWORD SpoolerQueue::Submit(const std::wstring& printer, const std::wstring& document, const std::wstring& user) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Job job;
  job.printer = printer;
  job.document = document;
  job.user = user;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Process id and counter keep names apart between processes and between jobs: the first job of
  // process 812 gets rz-standin-812-1.prn.
  job.outputFile = std::wstring(temp) + L"rz-standin-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++outputCounter_) + L".prn";
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &job.printerHandle, nullptr)) return 0;
  DOC_INFO_1W doc{const_cast<LPWSTR>(document.c_str()), const_cast<LPWSTR>(job.outputFile.c_str()),
                  const_cast<LPWSTR>(L"RAW")};
  job.id = StartDocPrinterW(job.printerHandle, 1, reinterpret_cast<BYTE*>(&doc));
  if (job.id == 0) {
    ClosePrinter(job.printerHandle);
    return 0;
  }
  jobs_[job.id] = job;
  return job.id;
}

// An unknown id is ignored, so removing a job twice does nothing more. The document is ended and
// its handle closed before the output file is deleted, since a file still in use may refuse
// deletion.
void SpoolerQueue::Remove(DWORD jobId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  if (it == jobs_.end()) return;
  EndDocPrinter(it->second.printerHandle);
  ClosePrinter(it->second.printerHandle);
  DeleteFileW(it->second.outputFile.c_str());
  jobs_.erase(it);
}

void SpoolerQueue::KeepPrintedJobs(bool keep) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Read by ControlJob when a cancel arrives, so jobs already marked as deleting stay marked.
  keepPrinted_ = keep;
}

// Sets the flag alone: no command goes to winspool and none is added to the job's list, so
// Commands shows just what came through ControlJob.
void SpoolerQueue::MarkDeleting(DWORD jobId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  if (it != jobs_.end()) it->second.deleting = true;
}

// False for an unknown id too, so a job already removed no longer counts as deleting.
bool SpoolerQueue::IsDeleting(DWORD jobId) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  return it != jobs_.end() && it->second.deleting;
}

std::vector<DWORD> SpoolerQueue::Commands(DWORD jobId) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  return it == jobs_.end() ? std::vector<DWORD>{} : it->second.commands;
}

// A printer whose status was never set reads 0, the same as one set to 0; QueueStatusChanges tells
// the two apart.
DWORD SpoolerQueue::QueueStatus(const std::wstring& printer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = queueStatus_.find(printer);
  return it == queueStatus_.end() ? 0 : it->second;
}

int SpoolerQueue::QueueStatusChanges(const std::wstring& printer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = queueStatusChanges_.find(printer);
  return it == queueStatusChanges_.end() ? 0 : it->second;
}

bool SpoolerQueue::RestartAsked(DWORD jobId) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  return it != jobs_.end() && it->second.restartPending;
}

// Tests and clears the request under one lock, so it is handed out once. Several restarts received
// before this call count as one, because the request is a flag.
bool SpoolerQueue::TakeRestart(DWORD jobId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = jobs_.find(jobId);
  if (it == jobs_.end() || !it->second.restartPending) return false;
  it->second.restartPending = false;
  it->second.deleting = false;  // back in the queue to be printed again
  return true;
}

void SpoolerQueue::SetDriverDirectory(const std::wstring& directory) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  driverDirectory_ = directory;
}

// The path is copied under the lock and the real winspool call runs after it is released. A path
// that was set is returned whatever server, environment or level is asked for.
BOOL WINAPI SpoolerQueue::DriverDirectory(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE directory,
                                          DWORD size, LPDWORD needed) {
  SpoolerQueue& self = Instance();
  std::wstring path;
  {
    std::lock_guard<std::recursive_mutex> lock(self.mutex_);
    path = self.driverDirectory_;
  }
  if (path.empty()) return ::GetPrinterDriverDirectoryW(server, environment, level, directory, size, needed);
  // The size is in bytes and includes the terminator: a path of 4 characters needs (4 + 1) * 2 =
  // 10.
  const DWORD bytes = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
  *needed = bytes;
  if (!directory || size < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(directory, path.c_str(), bytes);
  return TRUE;
}

// The first GetPrinterW call has no buffer and serves to learn the size; the second fills it. The
// name is copied out because pName points into the local buffer. Any failure gives an empty name.
std::wstring SpoolerQueue::NameOf(HANDLE printer) const {
  DWORD needed = 0;
  ::GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!::GetPrinterW(printer, 1, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  return info->pName ? info->pName : L"";
}

// Takes no lock, so callers must hold mutex_. The map yields jobs by ascending id, and that order
// is the queue order ListJobs reports. The copies carry the printer handle but do not own it.
std::vector<SpoolerQueue::Job> SpoolerQueue::JobsOf(const std::wstring& printer) const {
  std::vector<Job> jobs;
  for (const auto& [id, job] : jobs_) {
    if (job.printer == printer) jobs.push_back(job);
  }
  return jobs;
}

BOOL WINAPI SpoolerQueue::QueryJob(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD size, LPDWORD needed) {
  SpoolerQueue& self = Instance();
  std::lock_guard<std::recursive_mutex> lock(self.mutex_);
  // A failed call, such as one made to learn the size, returns before the buffer is touched; the
  // deleting bit goes only into a record winspool has filled.
  if (!::GetJobW(printer, jobId, level, job, size, needed)) return FALSE;
  if (self.IsDeleting(jobId)) {
    if (level == 1) reinterpret_cast<JOB_INFO_1W*>(job)->Status |= JOB_STATUS_DELETING;
    if (level == 2) reinterpret_cast<JOB_INFO_2W*>(job)->Status |= JOB_STATUS_DELETING;
  }
  return TRUE;
}

BOOL WINAPI SpoolerQueue::ControlJob(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD command) {
  SpoolerQueue& self = Instance();
  std::lock_guard<std::recursive_mutex> lock(self.mutex_);
  auto it = self.jobs_.find(jobId);
  // Command 0 changes job settings without controlling the job, so it is passed on but not
  // recorded. Other commands are recorded whatever SetJobW then answers. A cancel while printed
  // jobs are kept is recorded without marking the job as deleting.
  if (it != self.jobs_.end() && command != 0) {
    it->second.commands.push_back(command);
    if (command == JOB_CONTROL_DELETE || (command == JOB_CONTROL_CANCEL && !self.keepPrinted_)) {
      it->second.deleting = true;
    }
    if (command == JOB_CONTROL_RESTART) it->second.restartPending = true;
  }
  return ::SetJobW(printer, jobId, level, job, command);
}

BOOL WINAPI SpoolerQueue::ListJobs(HANDLE printer, DWORD first, DWORD count, DWORD level, LPBYTE jobs, DWORD size,
                                   LPDWORD needed, LPDWORD returned) {
  SpoolerQueue& self = Instance();
  std::lock_guard<std::recursive_mutex> lock(self.mutex_);
  std::vector<Job> all = self.JobsOf(self.NameOf(printer));
  std::vector<Job> asked;
  // `first` counts from 0. With 5 jobs, first 1 and count 2, the jobs at indexes 1 and 2 are
  // returned. A start past the end gives an empty, successful answer.
  for (DWORD i = first; i < all.size() && asked.size() < count; ++i) asked.push_back(all[i]);
  if (level == 1) return PackJobs<JOB_INFO_1W>(asked, jobs, size, needed, returned, [](JOB_INFO_1W&, std::size_t) {});
  if (level == 2) {
    return PackJobs<JOB_INFO_2W>(asked, jobs, size, needed, returned, [&](JOB_INFO_2W& info, std::size_t i) {
      // Positions count from 1 over the whole queue, not over the returned part: with first 1, the
      // first record gets 1 + 0 + 1 = 2.
      info.Position = first + static_cast<DWORD>(i) + 1;
    });
  }
  SetLastError(ERROR_INVALID_LEVEL);
  return FALSE;
}

BOOL WINAPI SpoolerQueue::QueryPrinter(HANDLE printer, DWORD level, LPBYTE info, DWORD size, LPDWORD needed) {
  if (level == 2) {
    if (!::GetPrinterW(printer, level, info, size, needed)) return FALSE;
    SpoolerQueue& self = Instance();
    std::lock_guard<std::recursive_mutex> lock(self.mutex_);
    // Replaces winspool's job count with the number of recorded jobs, so it agrees with what
    // ListJobs returns.
    reinterpret_cast<PRINTER_INFO_2W*>(info)->cJobs = static_cast<DWORD>(self.JobsOf(self.NameOf(printer)).size());
    return TRUE;
  }
  // Level 6 is answered from the stored status; its record holds one DWORD and no texts, so its
  // size is fixed.
  if (level != 6) return ::GetPrinterW(printer, level, info, size, needed);
  *needed = sizeof(PRINTER_INFO_6);
  if (size < sizeof(PRINTER_INFO_6) || !info) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  reinterpret_cast<PRINTER_INFO_6*>(info)->dwStatus = Instance().QueueStatus(Instance().NameOf(printer));
  return TRUE;
}

BOOL WINAPI SpoolerQueue::ChangePrinter(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  if (level != 6) return ::SetPrinterW(printer, level, info, command);
  SpoolerQueue& self = Instance();
  std::lock_guard<std::recursive_mutex> lock(self.mutex_);
  const std::wstring name = self.NameOf(printer);
  self.queueStatus_[name] = reinterpret_cast<const PRINTER_INFO_6*>(info)->dwStatus;
  // Counts calls, not differences: setting the same status twice adds 2.
  ++self.queueStatusChanges_[name];
  return TRUE;
}

}  // namespace rz::standins

// The language monitor takes these in place of the winspool calls Wine does not serve.
extern "C" __declspec(dllexport) const rz::zenqlm::SpoolerCalls* ZenqlmSpoolerCalls() {
  using rz::standins::SpoolerQueue;
  // The entries are positional and must follow the field order of SpoolerCalls. The table is
  // static, so the returned pointer stays valid while this module is loaded.
  static const rz::zenqlm::SpoolerCalls calls{sizeof(rz::zenqlm::SpoolerCalls),
                                              nullptr,
                                              nullptr,
                                              SpoolerQueue::QueryJob,
                                              SpoolerQueue::ControlJob,
                                              SpoolerQueue::ListJobs,
                                              SpoolerQueue::QueryPrinter,
                                              SpoolerQueue::ChangePrinter,
                                              SpoolerQueue::DriverDirectory,
                                              rz::standins::LimitedWaits::Wait,
                                              rz::standins::WatcherPasses::Pause};
  return &calls;
}
