/*
 * Runs one background thread per watched port, which polls the printer while no job uses it.
 * StartWatcher gives the thread its own port reference, so the port outlives a slow stop. The
 * thread pauses, tests the stop flag and makes a pass, over and over, until StopWatcher sets the
 * flag and wakes it.
 */
#include <memory>

#include "helper_app.h"
#include "idle_poll.h"
#include "log.h"
#include "monitor_state.h"
#include "port_threads.h"
#include "status_block.h"
#include "status_io.h"
#include "thread_start.h"

namespace rz::zenqlm {
namespace {

constexpr unsigned kWatcherStack = 16 * 1024;
constexpr DWORD kWatcherPassMs = 500;

struct WatcherStart {
  PortRef port;
  // Borrowed from StartWatcher, which keeps the event open until the thread has set it or ended.
  HANDLE running;
};

bool StopAsked(const MonitorPort& port) { return (port.flags & kWatcherStopFlag) != 0; }

// Passes are left out while the port is busy, and once more right after.
bool SkipPass(MonitorPort& port, bool& skippedLast) {
  const PortContext& c = port.context;
  const bool busy = (port.flags & (kJobStartedFlag | kDataQueryFlag)) != 0 ||
                    (c.moreJobs && c.lastStatus == monitor::kStatusOnline);
  if (busy) {
    skippedLast = true;
    return true;
  }
  // The first idle pass only clears the mark, so the passes busy, idle, idle give skip, skip,
  // poll.
  if (skippedLast) {
    skippedLast = false;
    return true;
  }
  return false;
}

// Polls the idle printer and handles a cancel request, never waiting for a lock a job holds.
void PollIdlePrinter(MonitorPort& port) {
  PortContext& c = port.context;
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  // The order is job lock, port lock, call lock, released in reverse. If one of them is taken, the
  // whole pass is dropped and the next one tries again.
  if (!c.jobLock.TryTake()) return;
  if (c.portLock.TryEnter()) {
    if (spooler.CallLock().TryEnter()) {
      HANDLE printer = spooler.OpenPrinter(c.printerName, PRINTER_ALL_ACCESS);
      // belowPort is null once ClosePort has closed the lower port, so a watcher that ends late
      // asks nothing more.
      if (printer && c.belowPort) {
        PollPrinterStatus(c, printer);
        CheckIdleCancel(c, printer);
      }
      spooler.ClosePrinter(printer);
      spooler.CallLock().Leave();
    }
    c.portLock.Leave();
  }
  c.jobLock.Give();
}

void IdlePass(MonitorPort& port, bool& skippedLast) {
  if (SkipPass(port, skippedLast)) return;
  StartHelperIfMissing();
  if (SystemSuspending()) return;
  PollIdlePrinter(port);
}

}  // namespace

unsigned __stdcall PortWatcherThreadProc(void* argument) {
  // Takes over the start block, whose PortRef keeps the port alive until this function returns.
  std::unique_ptr<WatcherStart> start(static_cast<WatcherStart*>(argument));
  MonitorPort& port = *start->port;
  // StartWatcher may return and close the event from here on, so it must not be used again.
  SetEvent(start->running);
  if (!port.context.printerName.empty()) {
    bool skippedLast = false;
    while (!StopAsked(port)) {
      Monitor::Instance().SpoolerCalls().WatcherPause(port.context.watcherWakeEvent.Get(), kWatcherPassMs);
      // Tested again because the pause may have ended on account of the stop.
      if (!StopAsked(port)) IdlePass(port, skippedLast);
    }
    CloseHelper();
  }
  port.watcherThreadId = 0;
  return 0;
}

bool StartWatcher(const PortRef& port) {
  PortContext& c = port->context;
  win32::UniqueHandle running(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Manual-reset, so a stop signalled while a pass is running still ends the next pause.
  c.watcherWakeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  auto* start = new (std::nothrow) WatcherStart{port, running.Get()};
  if (!running || !c.watcherWakeEvent || !start) {
    delete start;
    return false;
  }
  unsigned id = 0;
  const uintptr_t thread = _beginthreadex(nullptr, kWatcherStack, PortWatcherThreadProc, start, 0, &id);
  if (thread == 0) {
    // No thread exists to take over the block, so it is freed here.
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
    // A poll in progress holds this same lock, so setting the flag can wait for it; the time limit
    // below starts only afterwards.
    win32::Lock lock(Monitor::Instance().SpoolerCalls().CallLock());
    port.flags |= kWatcherStopFlag;
  }
  SetEvent(c.watcherWakeEvent.Get());
  const DWORD wait = Monitor::Instance().SpoolerCalls().WaitLimited(c.watcherThread.Get(), kWatcherStopLimitMs);
  if (wait != WAIT_OBJECT_0) {
    LogLine(L"watcher of %ls did not end within %lu ms; it keeps the port until it ends", port.name.c_str(),
            kWatcherStopLimitMs);
    return false;
  }
  c.watcherThread.Reset();
  return true;
}

}  // namespace rz::zenqlm
