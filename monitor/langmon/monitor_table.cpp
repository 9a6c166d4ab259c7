/*
 * Builds the MONITOR2 table through which the spooler calls this monitor. It is filled once, on
 * the first call, and the same static table is returned from then on; entries not assigned stay
 * null.
 */
#include "monitor_table.h"

#include "below_port.h"
#include "entries.h"

namespace rz::zenqlm {

#if !defined(_WIN64)
static_assert(kMonitor2Size == 80, "32-bit MONITOR2 up to SendRecvBidiDataFromPort");
static_assert(MONITOR2_SIZE_WIN2K == 76, "32-bit MONITOR2 of Windows 5.0");
#endif

bool IsWindows50() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  version.dwMajorVersion = 5;
  version.dwMinorVersion = 0;
  ULONGLONG condition = 0;
  condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_EQUAL);
  condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_EQUAL);
  // Both parts must be equal, so 5.1 does not count as 5.0.
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION, condition) != FALSE;
}

MONITOR2* MonitorTable() {
  static MONITOR2 table = [] {
    MONITOR2 t{};
    // The size tells the spooler how far the table reaches: in a 32-bit build 76 bytes on Windows
    // 5.0 and 80 elsewhere.
    t.cbSize = IsWindows50() ? MONITOR2_SIZE_WIN2K : kMonitor2Size;
    t.pfnOpenPortEx = OpenPortEx;
    t.pfnStartDocPort = StartDocPort;
    t.pfnWritePort = WritePort;
    t.pfnReadPort = ReadPort;
    t.pfnEndDocPort = EndDocPort;
    t.pfnClosePort = ClosePort;
    t.pfnGetPrinterDataFromPort = GetPrinterDataFromPort;
    t.pfnSetPortTimeOuts = SetPortTimeOuts;
    t.pfnShutdown = Shutdown;
    return t;
  }();
  return &table;
}

}  // namespace rz::zenqlm
