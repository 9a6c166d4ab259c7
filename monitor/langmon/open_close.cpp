/*
 * Opens and closes a port on top of the port monitor below. OpenPortEx opens the lower port,
 * copies its function table, makes the events and starts the watcher, and lists the port last, so
 * Find cannot return a half-built one. ClosePort stops the threads first, then closes the lower
 * port, and only then takes the port off the list.
 */
#include "below_port.h"
#include "entries.h"
#include "job_block.h"
#include "log.h"
#include "monitor_state.h"
#include "port_threads.h"

namespace rz::zenqlm {
namespace {

constexpr wchar_t kSuspendEventName[] = L"Global\\ZENQLMMonitor_Event_Suspend";

bool CreatePortEvents(PortContext& c) {
  c.wakeEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  c.statusDoneEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  c.suspendEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, kSuspendEventName));
  // The named suspend event is left out of the result, so a port opens even when that event could
  // not be made.
  return c.wakeEvent && c.statusDoneEvent;
}

}  // namespace

BOOL WINAPI OpenPortEx(HANDLE, HANDLE belowMonitor, LPWSTR portName, LPWSTR printerName, PHANDLE handle,
                       MONITOR2* below) {
  if (!portName || !*portName || !handle || !below || !HasPassThroughEntries(*below)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  Monitor& monitor = Monitor::Instance();
  // Held until return, so the IsOpen test and the later Add are one step and two opens of the same
  // name cannot both pass.
  win32::Lock listLock(monitor.PortListLock());
  if (monitor.IsOpen(portName)) return Fail(ERROR_BUSY);

  auto port = std::make_shared<MonitorPort>(portName);
  PortContext& c = port->context;
  c.printerName = printerName ? printerName : L"";
  c.portNameAnsi = BlockText(port->name);
  c.kind = PortKindOf(port->name);
  HANDLE belowPort = nullptr;
  if (!below->pfnOpenPort(belowMonitor, portName, &belowPort)) return FALSE;  // the port monitor's error
  c.belowPort = belowPort;
  CopyBelowTable(*below, c.below);

  if (c.kind == PortKind::kLpt) {
    win32::Lock portLock(c.portLock);
    ReadIeee1284Masks(c);
  }
  if (!CreatePortEvents(c)) {
    // Saved before the close below, which may change the thread's last error.
    const DWORD error = GetLastError();
    c.below.pfnClosePort(c.belowPort);
    return Fail(error);
  }
  if (IsKnownPortKind(c.kind) && !StartWatcher(port)) {
    LogLine(L"%ls open without a watcher", port->name.c_str());
  }
  monitor.Add(port);
  *handle = port.get();
  return TRUE;
}

BOOL WINAPI ClosePort(HANDLE handle) {
  Monitor& monitor = Monitor::Instance();
  ListLock listLock(monitor.PortListLock());
  PortRef port = monitor.Find(handle);
  if (!port) return Fail(ERROR_INVALID_PARAMETER);
  PortContext& c = port->context;
  // The port's threads may need the port list before they end.
  listLock.Release();

  StopStatusThread(*port);  // a job the spooler never ended
  StopWatcher(*port);
  {
    // belowPort is cleared under the port lock, so a ReadPort call that waited for the lock finds
    // null and not a closed handle.
    win32::Lock portLock(c.portLock);
    if (c.started) c.below.pfnEndDocPort(c.belowPort);
    c.started = false;
    c.below.pfnClosePort(c.belowPort);
    c.belowPort = nullptr;
  }
  monitor.SpoolerCalls().ClosePrinter(c.printer);
  monitor.SpoolerCalls().SetQueueStatus(c.printerName, 0);
  monitor.Remove(port.get());
  // The exchange reads and clears the mark in one step, so the semaphore is given back only if
  // this port still held it.
  if (c.holdsJobSemaphore.exchange(false)) monitor.GiveJobSemaphore();
  return TRUE;
}

}  // namespace rz::zenqlm
