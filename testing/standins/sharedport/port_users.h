#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace rz::standin {

// The ports the stand-in holds open and how many users each has.
class PortUsers {
 public:
  // Opens a device path; INVALID_HANDLE_VALUE on failure.
  using Opener = std::function<HANDLE(const std::string& devicePath)>;

  explicit PortUsers(Opener opener) : opener_(std::move(opener)) {}
  ~PortUsers();
  PortUsers(const PortUsers&) = delete;
  PortUsers& operator=(const PortUsers&) = delete;

  // One more user of the port (opened at its first user); the user count, or -1 when the
  // port cannot be opened. `handle` receives the stand-in's handle of the port.
  long Attach(const std::string& portName, const std::string& devicePath, HANDLE* handle);
  // One user fewer; the port is closed when none is left. The users left (0 once closed).
  long Leave(const std::string& portName);
  long Count(const std::string& portName) const;
  bool Empty() const { return ports_.empty(); }

 private:
  struct Port {
    HANDLE handle = INVALID_HANDLE_VALUE;
    long users = 0;
  };
  Opener opener_;
  std::map<std::string, Port> ports_;
};

}  // namespace rz::standin
