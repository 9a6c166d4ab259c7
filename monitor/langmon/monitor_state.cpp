/*
 * Keeps the process-wide list of open ports beside the job semaphore, the spooler calls and the
 * status block. The list functions take the port-list lock themselves, and callers that already
 * hold it, such as OpenPortEx, enter it a second time. Find returns a shared reference, so a port
 * stays alive after the lock is dropped.
 */
#include "monitor_state.h"

#include <algorithm>

namespace rz::zenqlm {

Monitor& Monitor::Instance() {
  static Monitor monitor;
  return monitor;
}

void Monitor::Initialize() {
  win32::Lock lock(portListLock_);
  jobSemaphore_.Reset(CreateSemaphoreW(nullptr, 1, 1, nullptr));
  spooler_.Load();
  block_.Create();
}

void Monitor::Shutdown() {
  win32::Lock lock(portListLock_);
  block_.Close();
  jobSemaphore_.Reset();
}

PortRef Monitor::Find(HANDLE handle) {
  if (!handle) return nullptr;
  win32::Lock lock(portListLock_);
  for (const PortRef& port : ports_) {
    // The handle is only compared as an address; the tag is read from the listed port, so a stale
    // handle is never followed.
    if (port.get() == handle && port->tag == kPortTag) return port;
  }
  return nullptr;
}

bool Monitor::IsOpen(const std::wstring& portName) {
  win32::Lock lock(portListLock_);
  return std::any_of(ports_.begin(), ports_.end(),
                     [&](const PortRef& port) { return _wcsicmp(port->name.c_str(), portName.c_str()) == 0; });
}

void Monitor::Add(PortRef port) {
  win32::Lock lock(portListLock_);
  ports_.push_back(std::move(port));
}

void Monitor::Remove(const MonitorPort* port) {
  win32::Lock lock(portListLock_);
  ports_.erase(std::remove_if(ports_.begin(), ports_.end(), [&](const PortRef& p) { return p.get() == port; }),
               ports_.end());
}

// The zero timeout makes this a poll: when the single count is taken, the caller gets false at
// once.
bool Monitor::TryTakeJobSemaphore() { return WaitForSingleObject(jobSemaphore_.Get(), 0) == WAIT_OBJECT_0; }

void Monitor::GiveJobSemaphore() { ReleaseSemaphore(jobSemaphore_.Get(), 1, nullptr); }

}  // namespace rz::zenqlm
