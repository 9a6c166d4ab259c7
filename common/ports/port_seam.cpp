#include "ports/port_seam.h"

#include <map>

#include "ports/simulator_port_seam.h"
#include "ports/win32_port_seam.h"
#include "win32/registry.h"

namespace rz::ports {

PortSeam& Win32Seam() {
  static Win32PortSeam seam;
  return seam;
}

HANDLE OpenUsbPrinter(PortSeam& seam, const std::string& path) {
  const HANDLE device = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
  if (device != INVALID_HANDLE_VALUE) seam.UsbPrinterOpened(device, path);
  return device;
}

namespace {

constexpr int kMostWalks = 20;

template <typename Values>
SimulatorRoutes RoutesOf(const Values& values) {
  SimulatorRoutes routes;
  const std::string scope = PortSeamScope();
  for (const auto& [name, address] : values) AddRoute(routes, name, address, scope);
  return routes;
}

}  // namespace

std::optional<SimulatorRoutes> LoadSimulatorRoutes(HKEY root, const std::string& subKey) {
  // When the key never holds still for a whole walk, the values seen in any walk: a route
  // that went meanwhile answers as unreachable, while a missed one would be a printer gone.
  std::map<std::string, std::string> seen;
  for (int walk = 0; walk < kMostWalks; ++walk) {
    std::optional<win32::StringValueWalk> values = win32::WalkStringValues(root, subKey);
    if (!values) return walk == 0 ? std::nullopt : std::optional<SimulatorRoutes>(RoutesOf(seen));
    if (values->settled) return RoutesOf(values->values);
    seen.insert(values->values.begin(), values->values.end());
    Sleep(1);  // a walk that always meets the same change at the same point would miss the same value
  }
  return RoutesOf(seen);
}

std::unique_ptr<PortSeam> LoadPortSeam(HKEY root, const std::string& subKey) {
  if (!win32::KeyExists(root, subKey)) return std::make_unique<Win32PortSeam>();
  return std::make_unique<SimulatorPortSeam>(root, subKey, Win32Seam());
}

PortSeam& CurrentPortSeam() {
  static const std::unique_ptr<PortSeam> seam = LoadPortSeam(HKEY_LOCAL_MACHINE, kPortSeamKey);
  return *seam;
}

}  // namespace rz::ports
