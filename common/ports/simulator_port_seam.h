#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/control_channel.h"
#include "ports/port_seam.h"

namespace rz::ports {

// Which simulator answers for what, read from the values of the seam key:
// "COM21" / "LPT7" -> that port's DSR / status; names beginning with "USB" -> one USB
// printer each; a dotted IPv4 name -> the ICMP echo of that address.
struct SimulatorRoutes {
  std::map<std::string, ControlEndpoint> ports;  // upper-case port name
  std::vector<ControlEndpoint> usbDevices;
  std::map<std::string, ControlEndpoint> pingTargets;  // IPv4 text
};

// Adds one registry value to `routes`; values whose address is not a loopback control
// address are ignored.
void AddRoute(SimulatorRoutes& routes, const std::string& valueName, const std::string& address);

// The routes held by the values of `subKey` under `root`; nullopt when the key is missing.
std::optional<SimulatorRoutes> LoadSimulatorRoutes(HKEY root, const std::string& subKey);

// "\\.\com21" / "COM21:" -> "COM21".
std::string NormalisePortName(const std::string& portName);

// The seam backed by printer simulators; anything without a route goes to `fallback`.
class SimulatorPortSeam : public PortSeam {
 public:
  SimulatorPortSeam(SimulatorRoutes routes, PortSeam& fallback);

  std::optional<std::vector<std::string>> UsbPrinterDevicePaths() override;
  bool ModemStatus(HANDLE port, const std::string& portName, DWORD* status) override;
  bool ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                      DWORD timeoutMs) override;
  bool IcmpEcho(const std::string& ipText, DWORD timeoutMs) override;

 private:
  const ControlEndpoint* PortRoute(const std::string& portName) const;

  SimulatorRoutes routes_;
  PortSeam& fallback_;
};

}  // namespace rz::ports
