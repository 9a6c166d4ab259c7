#include "lan_route.h"

#include <windows.h>

#include "ports/port_seam.h"
#include "win32/registry.h"

namespace rz::harness {

std::string LanAddressOf(unsigned long processId, int index) {
  // Process ids are multiples of four; the last number stays within 1..254, which every host
  // address check accepts (an address ending in 0 or 255 is refused as a network or broadcast).
  const unsigned long n = processId / 4;
  return "10." + std::to_string(index & 0xFF) + "." + std::to_string((n / 254) & 0xFF) + "." +
         std::to_string(n % 254 + 1);
}

std::string UniqueLanAddress(int index) { return LanAddressOf(GetCurrentProcessId(), index); }

LanRoute::LanRoute(unsigned short controlPort, int index) : address_(UniqueLanAddress(index)) { Add(controlPort); }

LanRoute::LanRoute(const std::string& address, unsigned short controlPort) : address_(address) { Add(controlPort); }

void LanRoute::Add(unsigned short controlPort) {
  valid_ = win32::WriteStringValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, address_,
                                   "127.0.0.1:" + std::to_string(controlPort));
}

// The key itself stays: another process may be adding its own route to it right now, and a
// key without routes answers every port as the real calls would.
LanRoute::~LanRoute() { win32::DeleteValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, address_); }

namespace {

constexpr char kOwnRoutesVariable[] = "RZ_KWLINK32_ROUTES";

}  // namespace

OwnLan::OwnLan() : key_("Software\\RZ240OwnLan\\" + std::to_string(GetCurrentProcessId())) {
  win32::DeleteKeyTree(HKEY_CURRENT_USER, key_);
  win32::CreateKey(HKEY_CURRENT_USER, key_);
  SetEnvironmentVariableA(kOwnRoutesVariable, key_.c_str());
}

OwnLan::~OwnLan() {
  SetEnvironmentVariableA(kOwnRoutesVariable, nullptr);
  win32::DeleteKeyTree(HKEY_CURRENT_USER, key_);
}

bool OwnLan::Route(const std::string& address, unsigned short controlPort) {
  return win32::WriteStringValue(HKEY_CURRENT_USER, key_, address, "127.0.0.1:" + std::to_string(controlPort));
}

}  // namespace rz::harness
