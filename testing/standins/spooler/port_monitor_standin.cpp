/*
 * Plays a port monitor by sending each port's data to a file or a simulated device and recording
 * what was done. The function table leads to static callbacks: Open turns a route into an
 * OpenPort, which is the handle for the other calls until Close deletes it. USB devices are opened
 * anew at each StartDoc, while other routes are opened once in Open. Routes, records and the
 * switches for failing writes and holding reads are shared with the test under one mutex; an
 * OpenPort's own fields are not locked.
 */
#include "port_monitor_standin.h"

#include "simulator_line.h"

#include <cstring>
#include <cwchar>

namespace rz::standins {

// IEEE 1284 modes of a parallel port: Centronics writes, nibble reads.
constexpr USHORT kCentronics = 0x0001;
constexpr USHORT kNibble = 0x0004;
constexpr DWORD kIoctlIeee1284GetMode = 0x160014;
constexpr DWORD kIoctlIeee1284Negotiate = 0x160018;

// State behind one port handle. For a USB device, file is INVALID_HANDLE_VALUE until the first
// StartDoc, and again after a reopening that failed.
struct PortMonitorStandin::OpenPort {
  PortMonitorStandin* owner;
  std::wstring name;
  Route route;
  HANDLE file;
  bool inQuery = false;
  // A freshly opened parallel port has negotiated no reverse mode yet.
  USHORT readMode = 0;
  USHORT writeMode = kCentronics;
  // The time-outs last set through SetPortTimeOuts: a USB port keeps them from device to device.
  bool timeoutsSet = false;
  COMMTIMEOUTS timeouts{};
};

namespace {

bool IsDevice(const std::wstring& path) {
  return path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"\\\\?\\", 0) == 0;
}

// Ignores case, so lpt1 counts as a parallel port too.
bool HasPrefix(const std::wstring& name, const wchar_t* prefix) {
  return _wcsnicmp(name.c_str(), prefix, wcslen(prefix)) == 0;
}
bool IsParallel(const std::wstring& portName) { return HasPrefix(portName, L"LPT"); }
// A USB port monitor opens the printer's device for each job, not when the port is opened.
bool OpensPerJob(const std::wstring& portName, const PortMonitorStandin::Route& route) {
  return HasPrefix(portName, L"USB") && IsDevice(route.path);
}

HANDLE OpenRoute(const std::wstring& path) {
  // A plain file is created when missing, and an existing one is opened without being emptied. A
  // device must already exist and is opened for this handle alone.
  if (!IsDevice(path)) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return port;
  COMMTIMEOUTS timeouts{};
  // In milliseconds: a read may wait 1 s for its data and a write 60 s, until SetTimeouts sets
  // other values.
  timeouts.ReadTotalTimeoutConstant = 1000;
  timeouts.WriteTotalTimeoutConstant = 60000;
  rz::harness::SetSimulatorLine(port, timeouts);
  return port;
}

}  // namespace

PortMonitorStandin::PortMonitorStandin() {
  // The size ends with pfnSendRecvBidiDataFromPort, so a caller that checks cbSize does not look
  // for members after it.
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

// Returns a copy taken under the lock, so a test can examine it while the port goes on working; an
// unused port gives an empty record.
PortMonitorStandin::PortRecord PortMonitorStandin::Record(const std::wstring& portName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(portName);
  return it == records_.end() ? PortRecord{} : it->second;
}

// Runs fn with the mutex held, so fn must not call a member that locks it again. The record is
// created at its first use.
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
    // Copied so that the file can be opened without the lock. A later AddRoute does not change
    // ports that are already open.
    route = it->second;
  }
  // For a USB device the invalid handle means not opened yet and is no failure; for other routes
  // it is one.
  HANDLE file = OpensPerJob(name, route) ? INVALID_HANDLE_VALUE : OpenRoute(route.path);
  if (file == INVALID_HANDLE_VALUE && !OpensPerJob(name, route)) return FALSE;
  *handle = new OpenPort{self, name, route, file};
  self->Note(name, [](PortRecord& r) { ++r.opens; });
  return TRUE;
}

// A USB printer unplugged (or switched off) takes its device away: the handle's reads and
// writes then fail instead of waiting for data that cannot come.
bool PortMonitorStandin::DeviceGone(const OpenPort& port) {
  if (!OpensPerJob(port.name, port.route)) return false;
  // Access 0 only asks whether the device exists, which works although the port itself holds it
  // without sharing.
  HANDLE device = CreateFileW(port.route.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return true;
  CloseHandle(device);
  return false;
}

bool PortMonitorStandin::ReopenDevice(OpenPort& port) {
  // The old handle goes first: the device is opened without sharing, so a second open beside it
  // would be refused.
  if (port.file != INVALID_HANDLE_VALUE) CloseHandle(port.file);
  port.file = OpenRoute(port.route.path);
  if (port.file == INVALID_HANDLE_VALUE) return false;
  // OpenRoute has just set its default time-outs, so those chosen by the caller are put back.
  if (port.timeoutsSet) SetCommTimeouts(port.file, &port.timeouts);
  port.owner->Note(port.name, [](PortRecord& r) { ++r.deviceOpens; });
  return true;
}

BOOL WINAPI PortMonitorStandin::StartDoc(HANDLE handle, LPWSTR, DWORD, DWORD level, LPBYTE) {
  auto* port = static_cast<OpenPort*>(handle);
  if (OpensPerJob(port->name, port->route) && !ReopenDevice(*port)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  // Level 0 opens a query instead of a print job. It is counted apart from the jobs, and inQuery
  // tells EndDoc which of the two it ends. A plain file cannot answer, so it refuses queries.
  if (level == 0) {
    if (!IsDevice(port->route.path)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
    }
    port->inQuery = true;
    port->owner->Note(port->name, [](PortRecord& r) { ++r.queries; });
    return TRUE;
  }
  // Counted before the refusal below, so startDocs includes starts that were made to fail.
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
  BOOL ok = WriteFile(port->file, buffer, size, written, nullptr);
  // Saved at once because the device check and the record below may change the last error; it is
  // restored before returning.
  DWORD error = GetLastError();
  // A write that timed out can report success with fewer bytes. Only then is the device looked
  // for, and its absence turns the result into an error.
  if (*written < size && DeviceGone(*port)) {
    ok = FALSE;
    error = ERROR_DEVICE_NOT_CONNECTED;
  }
  // Only the bytes accepted are recorded: of 100 bytes with 60 written, the first 60 are added.
  port->owner->Note(port->name, [&](PortRecord& r) { r.written.insert(r.written.end(), buffer, buffer + *written); });
  SetLastError(error);
  return ok;
}

BOOL WINAPI PortMonitorStandin::Read(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  auto* port = static_cast<OpenPort*>(handle);
  PortMonitorStandin& self = *port->owner;
  {
    std::unique_lock<std::mutex> lock(self.mutex_);
    // The wait releases the mutex, so HeldReads can see a blocked read. A read that is not held
    // raises and lowers the count under one lock and never shows up there.
    ++self.heldReads_[port->name];
    self.readsReleased_.wait(lock, [&] { return !self.holdReads_[port->name]; });
    --self.heldReads_[port->name];
  }
  const BOOL ok = ReadFile(port->file, buffer, size, read, nullptr);
  // No data is also the normal end of a read that timed out, so it becomes an error only when the
  // device is gone.
  if (*read == 0 && DeviceGone(*port)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  return ok;
}

void PortMonitorStandin::HoldReads(const std::wstring& portName, bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holdReads_[portName] = hold;
  }
  // Reads of all ports wait on one condition variable, so every one is woken and checks its own
  // port's flag again.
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
  // A query leaves endDocs alone, just as StartDoc left startDocs alone. The file stays open in
  // both cases, so answers can still be read after the document.
  if (port->inQuery) {
    port->inQuery = false;
    return TRUE;
  }
  port->owner->Note(port->name, [](PortRecord& r) { ++r.endDocs; });
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::Close(HANDLE handle) {
  auto* port = static_cast<OpenPort*>(handle);
  if (port->file != INVALID_HANDLE_VALUE) CloseHandle(port->file);
  // Noted before the delete, since the owner and the name are read from the port.
  port->owner->Note(port->name, [](PortRecord& r) { ++r.closes; });
  delete port;
  return TRUE;
}

// The parallel port driver's answers to the IEEE 1284 mode requests: the current modes, and a
// negotiation that settles on the best asked-for mode the port has.
BOOL PortMonitorStandin::Ieee1284(OpenPort& port, DWORD control, LPWSTR in, DWORD inSize, LPWSTR out,
                                  DWORD outSize, LPDWORD returned) {
  // The first mask is the read mode and the second the write mode, in requests and answers alike.
  USHORT masks[2] = {};
  *returned = 0;
  if (control == kIoctlIeee1284GetMode) {
    if (!out || outSize < sizeof masks) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    masks[0] = port.readMode;
    masks[1] = port.writeMode;
    std::memcpy(out, masks, sizeof masks);
    *returned = sizeof masks;
    port.owner->Note(port.name, [](PortRecord& r) { ++r.modeRequests; });
    return TRUE;
  }
  if (!in || inSize < sizeof masks) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(masks, in, sizeof masks);
  // Records the modes as asked for, before they are narrowed to what the port has.
  port.owner->Note(port.name, [&](PortRecord& r) { r.negotiations.emplace_back(masks[0], masks[1]); });
  // Nibble is the only read mode on offer: a request of 0x0005 settles on 0x0004, and 0x0001
  // settles on 0, no read mode. Writing stays Centronics whatever was asked.
  port.readMode = masks[0] & kNibble;
  port.writeMode = kCentronics;
  // The answer is optional: without room for it the negotiation still holds, and returned stays 0.
  if (out && outSize >= sizeof masks) {
    const USHORT settled[2] = {port.readMode, port.writeMode};
    std::memcpy(out, settled, sizeof settled);
    *returned = sizeof settled;
  }
  return TRUE;
}

BOOL WINAPI PortMonitorStandin::GetPrinterData(HANDLE handle, DWORD control, LPWSTR, LPWSTR in, DWORD inSize,
                                               LPWSTR out, DWORD outSize, LPDWORD returned) {
  auto* port = static_cast<OpenPort*>(handle);
  if (control == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only parallel ports get these two requests answered here; the same codes on another port go to
  // its device like any other request.
  if (IsParallel(port->name) && (control == kIoctlIeee1284GetMode || control == kIoctlIeee1284Negotiate)) {
    return Ieee1284(*port, control, in, inSize, out, outSize, returned);
  }
  return DeviceIoControl(port->file, control, in, inSize, out, outSize, returned, nullptr);
}

BOOL WINAPI PortMonitorStandin::SetTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts, DWORD) {
  auto* port = static_cast<OpenPort*>(handle);
  // Remembered even while a USB device is not open, so that ReopenDevice can apply them at the
  // next StartDoc.
  if (timeouts) {
    port->timeoutsSet = true;
    port->timeouts = *timeouts;
  }
  return SetCommTimeouts(port->file, timeouts);
}

}  // namespace rz::standins
