#pragma once
#include <windows.h>
#include <winspool.h>

namespace rz::zenqlm {

// The spooler functions the language monitor calls. They are winspool's, except that a host
// process which exports kSpoolerCallsExport (a SpoolerCallsSource) supplies its own for every
// entry it sets; its null entries stay winspool's. The real spooler exports no such function.
struct SpoolerCalls {
  DWORD size;  // sizeof(SpoolerCalls) of the host's build
  BOOL(WINAPI* openPrinter)(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
  BOOL(WINAPI* closePrinter)(HANDLE printer);
  BOOL(WINAPI* getJob)(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD size, LPDWORD needed);
  BOOL(WINAPI* setJob)(HANDLE printer, DWORD jobId, DWORD level, LPBYTE job, DWORD command);
  BOOL(WINAPI* enumJobs)(HANDLE printer, DWORD first, DWORD count, DWORD level, LPBYTE jobs, DWORD size,
                         LPDWORD needed, LPDWORD returned);
  BOOL(WINAPI* getPrinter)(HANDLE printer, DWORD level, LPBYTE info, DWORD size, LPDWORD needed);
  BOOL(WINAPI* setPrinter)(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
  BOOL(WINAPI* getPrinterDriverDirectory)(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE directory,
                                          DWORD size, LPDWORD needed);
  // The monitor's waits that give up after a limit (a job's lock, a port's threads), in
  // WaitForSingleObject's form: the host's clock says when the limit has passed.
  DWORD(WINAPI* waitLimited)(HANDLE object, DWORD limitMs);
  // The port watcher's pause before each idle pass, in WaitForSingleObject's form: it ends
  // early when `wake` is signalled.
  DWORD(WINAPI* watcherPause)(HANDLE wake, DWORD periodMs);
};

using SpoolerCallsSource = const SpoolerCalls* (*)();
inline constexpr char kSpoolerCallsExport[] = "ZenqlmSpoolerCalls";

}  // namespace rz::zenqlm
