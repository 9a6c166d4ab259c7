#pragma once
#include <optional>
#include <string>
#include <vector>

namespace rz::installer {

// The interface chosen on the port selection.
enum class InterfaceKind { kNone = 0, kSerial = 1, kParallel = 2, kUsb = 3 };

// The ports offered for an interface: the system's port names of that kind, sorted, and the
// one chosen at once (the first; for USB the last, the highest USB port).
struct PortOffer {
  std::vector<std::string> names;
  std::optional<std::size_t> preselected;
};
PortOffer OfferPorts(const std::vector<std::string>& systemPorts, InterfaceKind kind);

}  // namespace rz::installer
