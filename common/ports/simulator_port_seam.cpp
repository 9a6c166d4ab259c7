#include "ports/simulator_port_seam.h"

#include <algorithm>
#include <cctype>

#include "ports/lpt_status.h"
#include "ports/queued_read.h"
#include "win32/registry.h"

namespace rz::ports {
namespace {

constexpr DWORD kMsDsrOn = 0x20;  // MS_DSR_ON

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The reply text of a successful question; false with the last error set otherwise.
bool Ask(const ControlEndpoint& endpoint, const std::function<std::string()>& command, std::string* text) {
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
std::function<std::string()> Command(const char* text) {
  return [text] { return std::string(text); };
}

// A status line over the time its read has taken when the question leaves: the simulated
// printer restarts far faster than a real one, and a read stalled on a loaded machine would
// otherwise miss the whole restart.
std::function<std::string()> LinesSince(const char* command, ULONGLONG readStarted) {
  return [command, readStarted] { return std::string(command) + " " + std::to_string(GetTickCount64() - readStarted); };
}

bool AskFlag(const ControlEndpoint& endpoint, const std::function<std::string()>& command, bool* flag) {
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

RouteKind KindOfRoute(const std::string& valueName) {
  if (IsIpv4Text(valueName)) return RouteKind::kPing;
  return NormalisePortName(valueName).rfind("USB", 0) == 0 ? RouteKind::kUsb : RouteKind::kPort;
}

bool UsbRouteInScope(const std::string& valueName, const std::string& scope) {
  constexpr std::size_t kOpen = 3;  // after "USB"
  const std::size_t close = valueName.find(']', kOpen);
  if (valueName.size() <= kOpen || valueName[kOpen] != '[' || close == std::string::npos) return true;
  return scope.empty() || valueName.compare(kOpen + 1, close - kOpen - 1, scope) == 0;
}

std::string PortSeamScope() {
  char scope[128] = {};
  const DWORD length = GetEnvironmentVariableA(kPortSeamScopeVariable, scope, sizeof scope);
  return length > 0 && length < sizeof scope ? std::string(scope, length) : std::string();
}

void AddRoute(SimulatorRoutes& routes, const std::string& valueName, const std::string& address,
              const std::string& scope) {
  const std::optional<ControlEndpoint> endpoint = ParseControlEndpoint(address);
  if (!endpoint || valueName.empty()) return;
  switch (KindOfRoute(valueName)) {
    case RouteKind::kPing:
      routes.pingTargets[valueName] = *endpoint;
      break;
    case RouteKind::kUsb:
      if (UsbRouteInScope(valueName, scope)) routes.usbDevices.push_back(*endpoint);
      break;
    case RouteKind::kPort:
      routes.ports[NormalisePortName(valueName)] = *endpoint;
      break;
  }
}

namespace {

std::optional<ControlEndpoint> LoadRoute(HKEY root, const std::string& subKey, const std::string& valueName,
                                         RouteKind kind) {
  if (valueName.empty() || KindOfRoute(valueName) != kind) return std::nullopt;
  const std::optional<std::string> address = win32::ReadStringValue(root, subKey, valueName);
  return address ? ParseControlEndpoint(*address) : std::nullopt;
}

}  // namespace

std::optional<ControlEndpoint> LoadPortRoute(HKEY root, const std::string& subKey, const std::string& portName) {
  return LoadRoute(root, subKey, NormalisePortName(portName), RouteKind::kPort);
}

std::optional<ControlEndpoint> LoadPingRoute(HKEY root, const std::string& subKey, const std::string& ipText) {
  return LoadRoute(root, subKey, ipText, RouteKind::kPing);
}

SimulatorPortSeam::SimulatorPortSeam(HKEY root, std::string subKey, PortSeam& fallback)
    : root_(root), subKey_(std::move(subKey)), fallback_(fallback) {}

std::optional<std::vector<std::string>> SimulatorPortSeam::UsbPrinterDevicePaths() {
  std::optional<std::vector<std::string>> paths = fallback_.UsbPrinterDevicePaths();
  const std::optional<SimulatorRoutes> routes = LoadSimulatorRoutes(root_, subKey_);
  if (!routes || routes->usbDevices.empty()) return paths;
  if (!paths) paths.emplace();  // the simulated printers are there even so
  for (const ControlEndpoint& device : routes->usbDevices) {
    std::string path;
    if (Ask(device, Command("usb-path"), &path) && !path.empty() && path != "-") {
      simulatedUsbPaths_.With([&](auto& paths) { paths.insert(path); });
      paths->push_back(std::move(path));
    }
  }
  return paths;
}

// The simulated printer is a terminal, whose reads would wait for the whole buffer. Under Wine
// only these time-outs make a pending read end as soon as anything has arrived (it waits for
// the first byte, until the caller's own wait cancels it); MAXDWORD, MAXDWORD and a constant,
// which mean that on Windows, still wait for the whole buffer there.
void SimulatorPortSeam::UsbPrinterOpened(HANDLE device, const std::string& path) {
  const bool simulated = simulatedUsbPaths_.With([&](const auto& paths) { return paths.count(path) != 0; });
  if (!simulated) return fallback_.UsbPrinterOpened(device, path);
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
  SetCommTimeouts(device, &timeouts);
}

bool SimulatorPortSeam::ModemStatus(HANDLE port, const std::string& portName, DWORD* status) {
  const ULONGLONG started = GetTickCount64();
  const std::optional<ControlEndpoint> route = LoadPortRoute(root_, subKey_, portName);
  if (!route) return fallback_.ModemStatus(port, portName, status);
  bool dsr = false;
  if (!AskFlag(*route, LinesSince("dsr", started), &dsr)) return false;
  *status = dsr ? kMsDsrOn : 0;
  return true;
}

bool SimulatorPortSeam::ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                                       DWORD timeoutMs) {
  const ULONGLONG started = GetTickCount64();
  const std::optional<ControlEndpoint> route = LoadPortRoute(root_, subKey_, portName);
  if (!route) return fallback_.ParallelStatus(port, portName, status, timeoutMs);
  std::string text;
  if (!Ask(*route, LinesSince("lpt-status", started), &text)) return false;
  const std::optional<std::uint8_t> byte = LptStatusByte(text);
  if (!byte) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  *status = *byte;
  return true;
}

// The simulated port is a terminal, on which Wine can lose a read's time-out when bytes arrive
// as it runs out: the read then waits for the rest of its bytes.
IoOutcome SimulatorPortSeam::ReadUntilPortTimeOut(HANDLE port, const std::string& portName, void* buffer,
                                                  DWORD capacity) {
  if (!LoadPortRoute(root_, subKey_, portName)) return fallback_.ReadUntilPortTimeOut(port, portName, buffer, capacity);
  return ReadQueuedUntilTimeOut(port, buffer, capacity);
}

bool SimulatorPortSeam::IcmpEcho(const std::string& ipText, DWORD timeoutMs) {
  const std::optional<ControlEndpoint> route = LoadPingRoute(root_, subKey_, ipText);
  if (!route) return fallback_.IcmpEcho(ipText, timeoutMs);
  bool answered = false;
  return AskFlag(*route, Command("ping"), &answered) && answered;
}

}  // namespace rz::ports
