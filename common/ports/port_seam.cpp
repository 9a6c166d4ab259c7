#include "ports/port_seam.h"

#include "ports/simulator_port_seam.h"
#include "ports/win32_port_seam.h"
#include "win32/registry.h"

namespace rz::ports {

PortSeam& Win32Seam() {
  static Win32PortSeam seam;
  return seam;
}

std::optional<SimulatorRoutes> LoadSimulatorRoutes(HKEY root, const std::string& subKey) {
  const std::optional<std::vector<std::string>> names = win32::ValueNames(root, subKey);
  if (!names) return std::nullopt;
  SimulatorRoutes routes;
  for (const std::string& name : *names) {
    if (auto address = win32::ReadStringValue(root, subKey, name)) AddRoute(routes, name, *address);
  }
  return routes;
}

std::unique_ptr<PortSeam> LoadPortSeam(HKEY root, const std::string& subKey) {
  std::optional<SimulatorRoutes> routes = LoadSimulatorRoutes(root, subKey);
  if (!routes) return std::make_unique<Win32PortSeam>();
  return std::make_unique<SimulatorPortSeam>(std::move(*routes), Win32Seam());
}

PortSeam& CurrentPortSeam() {
  static const std::unique_ptr<PortSeam> seam = LoadPortSeam(HKEY_LOCAL_MACHINE, kPortSeamKey);
  return *seam;
}

}  // namespace rz::ports
