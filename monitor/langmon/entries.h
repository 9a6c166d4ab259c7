/*
 * Declares the entry points through which the spooler drives a port, and the helper they use to
 * report failure.
 */
#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

namespace rz::zenqlm {

// The MONITOR2 entries of the language monitor.
BOOL WINAPI OpenPortEx(HANDLE monitor, HANDLE belowMonitor, LPWSTR portName, LPWSTR printerName, PHANDLE port,
                       MONITOR2* below);
BOOL WINAPI StartDocPort(HANDLE port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL WINAPI WritePort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD written);
BOOL WINAPI ReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
// Needs a job begun by StartDocPort, else it fails with ERROR_INVALID_PARAMETER. It gives back the
// job lock, so a job left without this call keeps the port locked.
BOOL WINAPI EndDocPort(HANDLE port);
BOOL WINAPI ClosePort(HANDLE port);
BOOL WINAPI GetPrinterDataFromPort(HANDLE port, DWORD controlId, LPWSTR valueName, LPWSTR in, DWORD inSize,
                                   LPWSTR out, DWORD outSize, LPDWORD returned);
BOOL WINAPI SetPortTimeOuts(HANDLE port, LPCOMMTIMEOUTS timeouts, DWORD reserved);
VOID WINAPI Shutdown(HANDLE monitor);

// Sets the last-error code and answers FALSE.
inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace rz::zenqlm
