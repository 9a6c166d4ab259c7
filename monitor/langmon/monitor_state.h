#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "monitor_block.h"
#include "monitor_port.h"
#include "spooler.h"
#include "win32/critical_section.h"
#include "win32/unique_handle.h"

namespace rz::zenqlm {

// Holds the port-list lock for a scope, or until Release().
class ListLock {
 public:
  explicit ListLock(win32::CriticalSection& section) : section_(&section) { section_->Enter(); }
  ~ListLock() { Release(); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  void Release() {
    if (section_) section_->Leave();
    section_ = nullptr;
  }

 private:
  win32::CriticalSection* section_;
};

// Process-wide state of the language monitor.
class Monitor {
 public:
  static Monitor& Instance();

  // Sets up the job semaphore, the spooler calls and the status block (InitializePrintMonitor2).
  void Initialize();
  // Releases what Initialize made (process detach).
  void Shutdown();

  win32::CriticalSection& PortListLock() { return portListLock_; }
  Spooler& SpoolerCalls() { return spooler_; }
  MonitorBlock& Block() { return block_; }

  // The open port behind a spooler handle, or null when the handle is not one of ours.
  PortRef Find(HANDLE handle);
  bool IsOpen(const std::wstring& portName);
  void Add(PortRef port);
  void Remove(const MonitorPort* port);

  // The job semaphore: at most one job in the process has its status followed.
  bool TryTakeJobSemaphore();
  void GiveJobSemaphore();

 private:
  Monitor() = default;

  win32::CriticalSection portListLock_;
  std::vector<PortRef> ports_;
  Spooler spooler_;
  MonitorBlock block_;
  win32::UniqueHandle jobSemaphore_;
};

}  // namespace rz::zenqlm
