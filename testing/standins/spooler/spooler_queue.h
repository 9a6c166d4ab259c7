#pragma once
#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rz::standins {

// The print queues of the stand-in spooler. Printers and jobs are real ones of Wine's winspool
// (so OpenPrinter, GetJob and GetPrinter answer as Wine does); what Wine does not serve is
// played here through the language monitor's replaceable spooler calls: job commands and the
// deleting state (SetJob, GetJob), listing and counting jobs (EnumJobs, GetPrinter
// level 2), the queue status (GetPrinter/SetPrinter level 6) and the driver directory.
class SpoolerQueue {
 public:
  static SpoolerQueue& Instance();

  // Creates a Wine printer of this name (and the stand-in driver once). False with
  // GetLastError set when Wine refuses. Every printer made is deleted by DeletePrinters().
  bool CreatePrinter(const std::wstring& name);
  void DeletePrinters();

  // Queues a job (StartDocPrinter on a Wine printer); 0 on failure.
  DWORD Submit(const std::wstring& printer, const std::wstring& document, const std::wstring& user);
  // Takes the job off the queue (EndDocPrinter), as the spooler does after its EndDocPort.
  void Remove(DWORD jobId);
  // Marks a queued job as being deleted, as a user's cancel in the queue window would.
  void MarkDeleting(DWORD jobId);
  // As a queue that keeps printed documents: a job the language monitor cancels after its last
  // page stays queued; only a delete takes it away.
  void KeepPrintedJobs(bool keep);

  bool IsDeleting(DWORD jobId) const;
  // SetJob commands the job received, in order.
  std::vector<DWORD> Commands(DWORD jobId) const;
  // The printer's queue status bits as last set (PRINTER_INFO_6).
  DWORD QueueStatus(const std::wstring& printer) const;
  // How often the queue status was set.
  int QueueStatusChanges(const std::wstring& printer) const;
  bool RestartAsked(DWORD jobId) const;
  // A restart the job received (JOB_CONTROL_RESTART) and the spooler has not yet acted on;
  // taking it clears it.
  bool TakeRestart(DWORD jobId);

  // What GetPrinterDriverDirectory answers the language monitor (empty: Wine's own).
  void SetDriverDirectory(const std::wstring& directory);

  struct Job {
    DWORD id = 0;
    std::wstring printer, document, user;
    bool deleting = false;
    bool restartPending = false;
    std::vector<DWORD> commands;
    HANDLE printerHandle = nullptr;
    std::wstring outputFile;
  };

  // The calls the language monitor makes through its replaceable table.
  static BOOL WINAPI QueryJob(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD size, LPDWORD needed);
  static BOOL WINAPI ControlJob(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD command);
  static BOOL WINAPI ListJobs(HANDLE printer, DWORD first, DWORD count, DWORD level, LPBYTE jobs, DWORD size,
                              LPDWORD needed, LPDWORD returned);
  static BOOL WINAPI QueryPrinter(HANDLE printer, DWORD level, LPBYTE info, DWORD size, LPDWORD needed);
  static BOOL WINAPI ChangePrinter(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
  static BOOL WINAPI DriverDirectory(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE directory, DWORD size,
                                     LPDWORD needed);

 private:
  SpoolerQueue() = default;
  std::wstring NameOf(HANDLE printer) const;
  std::vector<Job> JobsOf(const std::wstring& printer) const;

  mutable std::recursive_mutex mutex_;
  bool keepPrinted_ = false;
  std::vector<std::wstring> printers_;
  std::map<DWORD, Job> jobs_;
  std::map<std::wstring, DWORD> queueStatus_;
  std::map<std::wstring, int> queueStatusChanges_;
  int outputCounter_ = 0;
  std::wstring driverDirectory_;
};

}  // namespace rz::standins
