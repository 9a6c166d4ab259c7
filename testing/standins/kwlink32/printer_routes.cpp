#include "printer_routes.h"

#include "ports/port_seam.h"
#include "ports/simulator_port_seam.h"

namespace rz::kwlink_standin {
namespace {

// Read afresh on every call: tests route and unroute printers while the library is loaded.
std::optional<ports::SimulatorRoutes> Routes() {
  return ports::LoadSimulatorRoutes(HKEY_LOCAL_MACHINE, ports::kPortSeamKey);
}

}  // namespace

std::optional<ports::ControlEndpoint> RouteOf(const std::string& address) {
  const std::optional<ports::SimulatorRoutes> routes = Routes();
  if (!routes) return std::nullopt;
  const auto found = routes->pingTargets.find(address);
  if (found == routes->pingTargets.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> RoutedAddresses() {
  std::vector<std::string> addresses;
  if (const std::optional<ports::SimulatorRoutes> routes = Routes()) {
    for (const auto& [address, endpoint] : routes->pingTargets) addresses.push_back(address);
  }
  return addresses;
}

std::optional<std::string> AskPrinter(const std::string& address, const char* command) {
  const std::optional<ports::ControlEndpoint> route = RouteOf(address);
  if (!route) return std::nullopt;
  ports::ControlReply reply = ports::AskSimulator(*route, command);
  if (reply.kind != ports::ControlReply::Kind::kOk) return std::nullopt;
  return std::move(reply.text);
}

}  // namespace rz::kwlink_standin
