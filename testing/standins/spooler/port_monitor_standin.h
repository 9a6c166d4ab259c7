#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rz::standins {

// The port monitor below the language monitor: a MONITOR2 whose ports are routed to Win32
// devices or files (a COM, LPT or USB port of the prefix that the printer simulator serves, or a
// file). Control codes of GetPrinterDataFromPort go to DeviceIoControl, SetPortTimeOuts to
// SetCommTimeouts, as a system port monitor does. It also plays the drivers below where the
// prefix's terminal cannot: an LPT port answers the IEEE 1284 mode requests of a parallel port
// (nibble reads, Centronics writes), and a USB port opens its device at each StartDocPort, as
// a USB port monitor does, so that a printer plugged in again is found.
class PortMonitorStandin {
 public:
  struct Route {
    std::wstring path;          // "\\\\.\\COM23", "\\\\?\\usb#...", or a file path
    bool failStartDoc = false;  // StartDocPort answers FALSE (ERROR_NOT_READY)
  };

  // What one port saw. Level-0 starts are the language monitor's own exchanges with the printer
  // (queries), not jobs; a file has no printer to ask, so they fail on file routes.
  struct PortRecord {
    int opens = 0, startDocs = 0, endDocs = 0, closes = 0, queries = 0;
    std::vector<unsigned char> written;
    int modeRequests = 0;                 // IEEE 1284 mode asked for (LPT)
    std::vector<std::pair<USHORT, USHORT>> negotiations;  // read and write masks, in order (LPT)
    int deviceOpens = 0;                  // the device opened at a StartDocPort (USB)
  };

  PortMonitorStandin();
  PortMonitorStandin(const PortMonitorStandin&) = delete;
  PortMonitorStandin& operator=(const PortMonitorStandin&) = delete;

  void AddRoute(const std::wstring& portName, Route route);
  // While set, the port's writes fail (ERROR_TIMEOUT, nothing written), as a printer that
  // stopped reading would make them.
  void FailWrites(const std::wstring& portName, bool fail);
  // While set, the port's reads do not return, as a driver stuck in a read; `HeldReads` counts
  // the reads held.
  void HoldReads(const std::wstring& portName, bool hold);
  int HeldReads(const std::wstring& portName) const;

  // The table and the monitor handle the spooler passes to the language monitor's OpenPortEx.
  MONITOR2* Table() { return &table_; }
  HANDLE MonitorHandle() { return this; }

  PortRecord Record(const std::wstring& portName) const;

 private:
  struct OpenPort;
  static BOOL WINAPI Open(HANDLE monitor, LPWSTR name, PHANDLE handle);
  static BOOL WINAPI StartDoc(HANDLE port, LPWSTR printer, DWORD jobId, DWORD level, LPBYTE docInfo);
  static BOOL WINAPI Write(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD written);
  static BOOL WINAPI Read(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
  static BOOL WINAPI EndDoc(HANDLE port);
  static BOOL WINAPI Close(HANDLE port);
  static BOOL WINAPI GetPrinterData(HANDLE port, DWORD control, LPWSTR valueName, LPWSTR in, DWORD inSize,
                                    LPWSTR out, DWORD outSize, LPDWORD returned);
  static BOOL WINAPI SetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts, DWORD reserved);

  static BOOL Ieee1284(OpenPort& port, DWORD control, LPWSTR in, DWORD inSize, LPWSTR out, DWORD outSize,
                       LPDWORD returned);
  static bool ReopenDevice(OpenPort& port);
  static bool DeviceGone(const OpenPort& port);

  template <typename Fn>
  void Note(const std::wstring& portName, Fn fn);

  MONITOR2 table_{};
  mutable std::mutex mutex_;
  std::map<std::wstring, Route> routes_;
  std::map<std::wstring, PortRecord> records_;
  std::map<std::wstring, bool> failWrites_;
  std::map<std::wstring, bool> holdReads_;
  std::map<std::wstring, int> heldReads_;
  std::condition_variable readsReleased_;
};

}  // namespace rz::standins
