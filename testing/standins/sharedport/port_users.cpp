/*
 * Shares one open handle per port name among its users. The first Attach opens the port and the
 * last Leave closes it, so an entry in the map has an open handle and at least one user.
 */
#include "port_users.h"

namespace rz::standin {

PortUsers::~PortUsers() {
  for (auto& entry : ports_) CloseHandle(entry.second.handle);
}

long PortUsers::Attach(const std::string& portName, const std::string& devicePath, HANDLE* handle) {
  auto found = ports_.find(portName);
  if (found == ports_.end()) {
    const HANDLE opened = opener_(devicePath);
    // A failed open stores nothing, so the next Attach tries again.
    if (opened == INVALID_HANDLE_VALUE || opened == nullptr) return -1;
    found = ports_.emplace(portName, Port{opened, 0}).first;
  }
  *handle = found->second.handle;
  return ++found->second.users;
}

long PortUsers::Leave(const std::string& portName) {
  const auto found = ports_.find(portName);
  if (found == ports_.end()) return 0;
  if (--found->second.users > 0) return found->second.users;
  CloseHandle(found->second.handle);
  ports_.erase(found);
  return 0;
}

long PortUsers::Count(const std::string& portName) const {
  const auto found = ports_.find(portName);
  return found == ports_.end() ? 0 : found->second.users;
}

}  // namespace rz::standin
