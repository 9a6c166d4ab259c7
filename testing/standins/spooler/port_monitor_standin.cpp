#include "port_monitor_standin.h"

#include "simulator_line.h"

namespace rz::standins {

struct PortMonitorStandin::OpenPort {
  PortMonitorStandin* owner;
  std::wstring name;
  Route route;
  HANDLE file;
  bool inQuery = false;
};

namespace {

bool IsDevice(const std::wstring& path) { return path.rfind(L"\\\\.\\", 0) == 0; }

HANDLE OpenRoute(const std::wstring& path) {
  if (!IsDevice(path)) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return port;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadTotalTimeoutConstant = 1000;
  timeouts.WriteTotalTimeoutConstant = 60000;
  rz::harness::SetSimulatorLine(port, timeouts);
  return port;
}

}  // namespace

PortMonitorStandin::PortMonitorStandin() {
  table_.cbSize = offsetof(MONITOR2, pfnSendRecvBidiDataFromPort) + sizeof(void*);
  table_.pfnOpenPort = Open;
  table_.pfnStartDocPort = StartDoc;
  table_.pfnWritePort = Write;
  table_.pfnReadPort = Read;
  table_.pfnEndDocPort = EndDoc;
  table_.pfnClosePort = Close;
  table_.pfnGetPrinterDataFromPort = GetPrinterData;
  table_.pfnSetPortTimeOuts = SetTimeouts;
}

void PortMonitorStandin::AddRoute(const std::wstring& portName, Route route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[portName] = std::move(route);
}

void PortMonitorStandin::FailWrites(const std::wstring& portName, bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  failWrites_[portName] = fail;
}

PortMonitorStandin::PortRecord PortMonitorStandin::Record(const std::wstring& portName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(portName);
  return it == records_.end() ? PortRecord{} : it->second;
}

template <typename Fn>
void PortMonitorStandin::Note(const std::wstring& portName, Fn fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  fn(records_[portName]);
}

BOOL WINAPI PortMonitorStandin::Open(HANDLE monitor, LPWSTR name, PHANDLE handle) {
  auto* self = static_cast<PortMonitorStandin*>(monitor);
  Route route;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    auto it = self->routes_.find(name);
    if (it == self->routes_.end()) {
      SetLastError(ERROR_UNKNOWN_PORT);
      return FALSE;
    }
    route = it->second;
  }
  HANDLE file = OpenRoute(route.path);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  *handle = new OpenPort{self, name, route, file};
  self->Note(name, [](PortRecord& r) { ++r.opens; });
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::StartDoc(HANDLE handle, LPWSTR, DWORD, DWORD level, LPBYTE) {
  auto* port = static_cast<OpenPort*>(handle);
  if (level == 0) {
    if (!IsDevice(port->route.path)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    port->inQuery = true;
    port->owner->Note(port->name, [](PortRecord& r) { ++r.queries; });
    return TRUE;
  }
  port->owner->Note(port->name, [](PortRecord& r) { ++r.startDocs; });
  if (port->route.failStartDoc) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::Write(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
  auto* port = static_cast<OpenPort*>(handle);
  bool failing = false;
  {
    std::lock_guard<std::mutex> lock(port->owner->mutex_);
    failing = port->owner->failWrites_[port->name];
  }
  if (failing) {
    *written = 0;
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  const BOOL ok = WriteFile(port->file, buffer, size, written, nullptr);
  const DWORD error = GetLastError();
  port->owner->Note(port->name, [&](PortRecord& r) { r.written.insert(r.written.end(), buffer, buffer + *written); });
  SetLastError(error);
  return ok;
}

BOOL WINAPI PortMonitorStandin::Read(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  auto* port = static_cast<OpenPort*>(handle);
  PortMonitorStandin& self = *port->owner;
  {
    std::unique_lock<std::mutex> lock(self.mutex_);
    ++self.heldReads_[port->name];
    self.readsReleased_.wait(lock, [&] { return !self.holdReads_[port->name]; });
    --self.heldReads_[port->name];
  }
  return ReadFile(port->file, buffer, size, read, nullptr);
}

void PortMonitorStandin::HoldReads(const std::wstring& portName, bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holdReads_[portName] = hold;
  }
  readsReleased_.notify_all();
}

int PortMonitorStandin::HeldReads(const std::wstring& portName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = heldReads_.find(portName);
  return it == heldReads_.end() ? 0 : it->second;
}

BOOL WINAPI PortMonitorStandin::EndDoc(HANDLE handle) {
  auto* port = static_cast<OpenPort*>(handle);
  FlushFileBuffers(port->file);
  if (port->inQuery) {
    port->inQuery = false;
    return TRUE;
  }
  port->owner->Note(port->name, [](PortRecord& r) { ++r.endDocs; });
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::Close(HANDLE handle) {
  auto* port = static_cast<OpenPort*>(handle);
  CloseHandle(port->file);
  port->owner->Note(port->name, [](PortRecord& r) { ++r.closes; });
  delete port;
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::GetPrinterData(HANDLE handle, DWORD control, LPWSTR, LPWSTR in, DWORD inSize,
                                               LPWSTR out, DWORD outSize, LPDWORD returned) {
  if (control == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return DeviceIoControl(static_cast<OpenPort*>(handle)->file, control, in, inSize, out, outSize, returned, nullptr);
}

BOOL WINAPI PortMonitorStandin::SetTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts, DWORD) {
  return SetCommTimeouts(static_cast<OpenPort*>(handle)->file, timeouts);
}

}  // namespace rz::standins
