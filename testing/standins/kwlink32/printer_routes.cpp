#include "printer_routes.h"

#include "ports/port_seam.h"
#include "ports/simulator_port_seam.h"

namespace rz::kwlink_standin {
namespace {

struct RoutesKey {
  HKEY root;
  std::string path;
};

RoutesKey KeyOfRoutes() {
  char ownKey[256] = {};
  const DWORD length = GetEnvironmentVariableA(kOwnRoutesVariable, ownKey, sizeof ownKey);
  if (length > 0 && length < sizeof ownKey) return {HKEY_CURRENT_USER, ownKey};
  return {HKEY_LOCAL_MACHINE, ports::kPortSeamKey};
}

// Read afresh on every call: tests route and unroute printers while the library is loaded.
std::optional<ports::SimulatorRoutes> Routes() {
  const RoutesKey key = KeyOfRoutes();
  return ports::LoadSimulatorRoutes(key.root, key.path);
}

}  // namespace

std::unique_ptr<ports::PortSeam> RoutedSeam() {
  const RoutesKey key = KeyOfRoutes();
  return ports::LoadPortSeam(key.root, key.path);
}

// The address's own value: a walk through all values can miss it while other processes add
// and remove theirs.
std::optional<ports::ControlEndpoint> RouteOf(const std::string& address) {
  const RoutesKey key = KeyOfRoutes();
  return ports::LoadPingRoute(key.root, key.path, address);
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
