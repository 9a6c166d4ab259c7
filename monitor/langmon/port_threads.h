#pragma once
#include <windows.h>

#include "monitor_port.h"

namespace rz::zenqlm {

// The job's status thread (one per started job). False, with GetLastError set, when it could
// not be started.
bool StartStatusThread(const PortRef& port);
// Ends the status thread: sets its stop flag, wakes it and waits until it has ended, at most
// kJobWaitLimitMs; false (and logged) when it did not end in time: it then ends at its next pass.
bool StopStatusThread(MonitorPort& port);

// The port's watcher (one per open port of a known kind); OpenPortEx waits until it runs.
bool StartWatcher(const PortRef& port);
// Sets the watcher's stop flag and waits for it, bounded; false (and logged) when it did not
// end in time: it then keeps the port's context alive itself until it ends.
bool StopWatcher(MonitorPort& port);

inline constexpr DWORD kWatcherStopLimitMs = 10000;

unsigned __stdcall StatusThreadProc(void* port);
unsigned __stdcall PortWatcherThreadProc(void* start);

}  // namespace rz::zenqlm
