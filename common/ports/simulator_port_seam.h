#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ports/control_channel.h"
#include "ports/port_seam.h"
#include "win32/guarded.h"

namespace rz::ports {

// Which simulator answers for what, read from the values of the seam key:
// "COM21" / "LPT7" -> that port's DSR / status; names beginning with "USB" -> one USB
// printer each; a dotted IPv4 name -> the ICMP echo of that address.
struct SimulatorRoutes {
  std::map<std::string, ControlEndpoint> ports;  // upper-case port name
  std::vector<ControlEndpoint> usbDevices;
  std::map<std::string, ControlEndpoint> pingTargets;  // IPv4 text
};

enum class RouteKind { kPort, kUsb, kPing };

// "COM21" / "LPT7" -> kPort; a name beginning with "USB" -> kUsb; a dotted IPv4 name -> kPing.
RouteKind KindOfRoute(const std::string& valueName);

// Adds one registry value to `routes`; values whose address is not a loopback control
// address are ignored, and so are USB routes of another scope than `scope`.
void AddRoute(SimulatorRoutes& routes, const std::string& valueName, const std::string& address,
              const std::string& scope = {});

// A USB route named "USB[s]..." belongs to scope s; one without brackets to every scope. A
// process without a scope (empty `scope`) sees all of them.
bool UsbRouteInScope(const std::string& valueName, const std::string& scope);

// This process's scope: the value of kPortSeamScopeVariable, empty when unset.
std::string PortSeamScope();

// The routes held by the values of `subKey` under `root`; nullopt when the key is missing.
// Other processes add and remove values while the walk runs, which shifts the indices it
// goes by and can make it skip one: the walk is repeated until the key held still through
// one, else the values of all walks are taken.
std::optional<SimulatorRoutes> LoadSimulatorRoutes(HKEY root, const std::string& subKey);

// The route of one port ("\\.\COM21", "COM21:" ...) or address, read from its own value of
// `subKey` under `root`.
std::optional<ControlEndpoint> LoadPortRoute(HKEY root, const std::string& subKey, const std::string& portName);
std::optional<ControlEndpoint> LoadPingRoute(HKEY root, const std::string& subKey, const std::string& ipText);

// "\\.\com21" / "COM21:" -> "COM21".
std::string NormalisePortName(const std::string& portName);

// The seam backed by printer simulators; anything without a route goes to `fallback`. The
// routes are read from the key at every call, as tests add and remove theirs meanwhile.
class SimulatorPortSeam : public PortSeam {
 public:
  SimulatorPortSeam(HKEY root, std::string subKey, PortSeam& fallback);

  std::optional<std::vector<std::string>> UsbPrinterDevicePaths() override;
  bool ModemStatus(HANDLE port, const std::string& portName, DWORD* status) override;
  bool ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                      DWORD timeoutMs) override;
  bool IcmpEcho(const std::string& ipText, DWORD timeoutMs) override;
  void UsbPrinterOpened(HANDLE device, const std::string& path) override;
  IoOutcome ReadUntilPortTimeOut(HANDLE port, const std::string& portName, void* buffer, DWORD capacity) override;

 private:
  HKEY root_;
  std::string subKey_;
  PortSeam& fallback_;
  win32::Guarded<std::set<std::string>> simulatedUsbPaths_;  // threads share the seam
};

}  // namespace rz::ports
