#include <memory>

#include "log.h"
#include "monitor_state.h"
#include "port_threads.h"
#include "thread_start.h"

namespace rz::zenqlm {
namespace {

constexpr unsigned kWatcherStack = 16 * 1024;
constexpr DWORD kWatcherPassMs = 500;

struct WatcherStart {
  PortRef port;
  HANDLE running;
};

bool StopAsked(const MonitorPort& port) { return (port.flags & kWatcherStopFlag) != 0; }

// One idle pass: polling the idle printer, starting the helper application and the idle cancel
// check come with the status reader.
void IdlePass(MonitorPort& port) { (void)port; }

}  // namespace

unsigned __stdcall PortWatcherThreadProc(void* argument) {
  std::unique_ptr<WatcherStart> start(static_cast<WatcherStart*>(argument));
  MonitorPort& port = *start->port;
  SetEvent(start->running);
  if (!port.context.printerName.empty()) {
    while (!StopAsked(port)) {
      WaitForSingleObject(port.context.watcherWakeEvent.Get(), kWatcherPassMs);
      if (!StopAsked(port)) IdlePass(port);
    }
  }
  port.watcherThreadId = 0;
  return 0;
}

bool StartWatcher(const PortRef& port) {
  PortContext& c = port->context;
  win32::UniqueHandle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  c.watcherWakeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  auto* start = new (std::nothrow) WatcherStart{port, running.Get()};
  if (!running || !c.watcherWakeEvent || !start) {
    delete start;
    return false;
  }
  unsigned id = 0;
  const uintptr_t thread = _beginthreadex(nullptr, kWatcherStack, PortWatcherThreadProc, start, 0, &id);
  if (thread == 0) {
    delete start;
    LogLine(L"watcher of %ls not started", port->name.c_str());
    return false;
  }
  c.watcherThread.Reset(reinterpret_cast<HANDLE>(thread));
  port->watcherThreadId = id;
  const HANDLE waitFor[] = {running.Get(), c.watcherThread.Get()};
  WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);  // it runs, or it has ended
  return true;
}

bool StopWatcher(MonitorPort& port) {
  PortContext& c = port.context;
  if (!c.watcherThread) return true;
  {
    win32::Lock lock(Monitor::Instance().SpoolerCalls().CallLock());
    port.flags |= kWatcherStopFlag;
  }
  SetEvent(c.watcherWakeEvent.Get());
  const DWORD wait = WaitForSingleObject(c.watcherThread.Get(), kWatcherStopLimitMs);
  if (wait != WAIT_OBJECT_0) {
    LogLine(L"watcher of %ls did not end within %lu ms; it keeps the port until it ends", port.name.c_str(),
            kWatcherStopLimitMs);
    return false;
  }
  c.watcherThread.Reset();
  return true;
}

}  // namespace rz::zenqlm
