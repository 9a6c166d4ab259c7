#pragma once
#include <string>

namespace rz::harness {

// A LAN printer address routed to a printer simulator through the port seam key: the KwLink32
// stand-in reaches that simulator's TCP port for the address, and its ping answers the
// address's echo. The address is unique to the process (parallel tests share the key); the
// route is removed again.
class LanRoute {
 public:
  // `index` tells apart the printers of one process.
  LanRoute(unsigned short controlPort, int index = 0);
  explicit LanRoute(const std::string& address, unsigned short controlPort);
  ~LanRoute();
  LanRoute(const LanRoute&) = delete;
  LanRoute& operator=(const LanRoute&) = delete;

  bool IsValid() const { return valid_; }
  const std::string& Address() const { return address_; }

 private:
  void Add(unsigned short controlPort);

  std::string address_;
  bool valid_ = false;
};

// A LAN of this process alone: while the object lives, the KwLink32 stand-in loaded in this
// process knows only the printers routed here (a key of its own under HKEY_CURRENT_USER), so
// that its search lists no printer of another test. The stand-in's environment variable is
// process-wide: one object at a time.
class OwnLan {
 public:
  OwnLan();
  ~OwnLan();
  OwnLan(const OwnLan&) = delete;
  OwnLan& operator=(const OwnLan&) = delete;

  // Routes `address` to the simulator whose control port is `controlPort`.
  bool Route(const std::string& address, unsigned short controlPort);

 private:
  std::string key_;
};

// An address from the private 10/8 block built from the process id and `index`; distinct for
// process ids below 260096, never ending in 0 or 255.
std::string LanAddressOf(unsigned long processId, int index);
// The address of this process.
std::string UniqueLanAddress(int index);

}  // namespace rz::harness
