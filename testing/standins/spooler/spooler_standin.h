#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <string>
#include <vector>

#include "port_monitor_standin.h"
#include "spooler_queue.h"

namespace rz::standins {

// Plays the spooler around a language monitor: loads the DLL, calls InitializePrintMonitor2
// with a MONITORINIT, opens ports through it on top of the port-monitor stand-in and runs jobs
// with StartDocPort, WritePort (again for what was not taken, as the spooler does) and EndDocPort.
class SpoolerStandin {
 public:
  SpoolerStandin() = default;
  ~SpoolerStandin();
  SpoolerStandin(const SpoolerStandin&) = delete;
  SpoolerStandin& operator=(const SpoolerStandin&) = delete;

  // False with Error() set when the DLL or its entry could not be used.
  bool Load(const std::wstring& dllPath);
  const std::string& Error() const { return error_; }
  const MONITOR2& Monitor() const { return *monitor_; }
  PortMonitorStandin& PortMonitor() { return portMonitor_; }

  // OpenPortEx on top of the port-monitor stand-in; null with GetLastError set on failure.
  HANDLE OpenPort(const std::wstring& portName, const std::wstring& printerName);
  BOOL ClosePort(HANDLE port);

  BOOL StartDoc(HANDLE port, const std::wstring& printerName, DWORD jobId, const std::wstring& document);
  // Hands `data` over in pieces of at most `chunk` bytes; each piece is offered again until the
  // monitor took all of it, the job is being deleted or `stallLimitMs` pass without progress.
  // Returns how many bytes the monitor accepted.
  std::size_t Write(HANDLE port, DWORD jobId, const std::vector<unsigned char>& data, std::size_t chunk = 4096,
                    DWORD stallLimitMs = 30000);
  BOOL EndDoc(HANDLE port);

  struct JobRun {
    BOOL started = FALSE;
    DWORD startError = ERROR_SUCCESS;
    std::size_t accepted = 0;
    BOOL ended = FALSE;
    int restarts = 0;
  };
  // One whole job as the spooler runs it: queued, started, written, ended (and printed again
  // after each restart the monitor asked for), taken off the queue.
  JobRun Print(HANDLE port, const std::wstring& printerName, const std::wstring& document,
               const std::vector<unsigned char>& data, const std::wstring& user = L"tester");

  // Calls the monitor's Shutdown and unloads it.
  void Unload();

 private:
  HMODULE module_ = nullptr;
  MONITOR2* monitor_ = nullptr;
  HANDLE monitorHandle_ = nullptr;
  MONITORINIT init_{};
  PortMonitorStandin portMonitor_;
  std::string error_;
};

}  // namespace rz::standins
