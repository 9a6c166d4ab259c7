#include "ports/simulator_port_seam.h"

#include <algorithm>
#include <cctype>

#include "ports/lpt_status.h"

namespace rz::ports {
namespace {

constexpr DWORD kMsDsrOn = 0x20;  // MS_DSR_ON

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The reply text of a successful question; false with the last error set otherwise.
bool Ask(const ControlEndpoint& endpoint, const char* command, std::string* text) {
  ControlReply reply = AskSimulator(endpoint, command);
  switch (reply.kind) {
    case ControlReply::Kind::kOk:
      *text = std::move(reply.text);
      return true;
    case ControlReply::Kind::kError:
      SetLastError(ERROR_GEN_FAILURE);
      return false;
    case ControlReply::Kind::kUnreachable:
      break;
  }
  SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return false;
}

// "1" / "0" answers; anything else is a failure.
bool AskFlag(const ControlEndpoint& endpoint, const char* command, bool* flag) {
  std::string text;
  if (!Ask(endpoint, command, &text)) return false;
  if (text != "1" && text != "0") {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  *flag = text == "1";
  return true;
}

}  // namespace

std::string NormalisePortName(const std::string& portName) {
  std::string name = portName;
  if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
  while (!name.empty() && name.back() == ':') name.pop_back();
  return Upper(name);
}

void AddRoute(SimulatorRoutes& routes, const std::string& valueName, const std::string& address) {
  const std::optional<ControlEndpoint> endpoint = ParseControlEndpoint(address);
  if (!endpoint || valueName.empty()) return;
  const std::string name = NormalisePortName(valueName);
  if (IsIpv4Text(valueName)) {
    routes.pingTargets[valueName] = *endpoint;
  } else if (name.rfind("USB", 0) == 0) {
    routes.usbDevices.push_back(*endpoint);
  } else {
    routes.ports[name] = *endpoint;
  }
}

SimulatorPortSeam::SimulatorPortSeam(SimulatorRoutes routes, PortSeam& fallback)
    : routes_(std::move(routes)), fallback_(fallback) {}

const ControlEndpoint* SimulatorPortSeam::PortRoute(const std::string& portName) const {
  const auto found = routes_.ports.find(NormalisePortName(portName));
  return found == routes_.ports.end() ? nullptr : &found->second;
}

std::optional<std::vector<std::string>> SimulatorPortSeam::UsbPrinterDevicePaths() {
  std::optional<std::vector<std::string>> paths = fallback_.UsbPrinterDevicePaths();
  if (routes_.usbDevices.empty()) return paths;
  if (!paths) paths.emplace();  // the simulated printers are there even so
  for (const ControlEndpoint& device : routes_.usbDevices) {
    std::string path;
    if (Ask(device, "usb-path", &path) && !path.empty() && path != "-") {
      paths->push_back(std::move(path));
    }
  }
  return paths;
}

bool SimulatorPortSeam::ModemStatus(HANDLE port, const std::string& portName, DWORD* status) {
  const ControlEndpoint* route = PortRoute(portName);
  if (route == nullptr) return fallback_.ModemStatus(port, portName, status);
  bool dsr = false;
  if (!AskFlag(*route, "dsr", &dsr)) return false;
  *status = dsr ? kMsDsrOn : 0;
  return true;
}

bool SimulatorPortSeam::ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                                       DWORD timeoutMs) {
  const ControlEndpoint* route = PortRoute(portName);
  if (route == nullptr) return fallback_.ParallelStatus(port, portName, status, timeoutMs);
  std::string text;
  if (!Ask(*route, "lpt-status", &text)) return false;
  const std::optional<std::uint8_t> byte = LptStatusByte(text);
  if (!byte) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  *status = *byte;
  return true;
}

bool SimulatorPortSeam::IcmpEcho(const std::string& ipText, DWORD timeoutMs) {
  const auto found = routes_.pingTargets.find(ipText);
  if (found == routes_.pingTargets.end()) return fallback_.IcmpEcho(ipText, timeoutMs);
  bool answered = false;
  return AskFlag(found->second, "ping", &answered) && answered;
}

}  // namespace rz::ports
