/*
 * Adds a machine-wide registry value that routes a port to the simulator's control port, and
 * removes that value at the end.
 */
#include "simulated_port_lines.h"

#include "ports/port_seam.h"
#include "ports/simulator_port_seam.h"
#include "seam_scope.h"
#include "win32/registry.h"

namespace rz::harness {

namespace {

// A USB printer's route is seen by this test's processes only.
std::string RouteName(const std::string& portName) {
  const bool usb = ports::KindOfRoute(portName) == ports::RouteKind::kUsb;
  // The first three characters, "USB", are replaced by the scoped prefix: in scope p42,
  // USBQ1234567 becomes USB[p42]Q1234567. The destructor deletes by this stored name.
  return usb ? ScopedUsbRouteName(portName.substr(3)) : portName;
}

}  // namespace

SimulatedPortLines::SimulatedPortLines(const std::string& portName, unsigned short controlPort)
    : portName_(RouteName(portName)) {
  ok_ = win32::WriteStringValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, portName_,
                                "127.0.0.1:" + std::to_string(controlPort));
}

SimulatedPortLines::~SimulatedPortLines() {
  win32::DeleteValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, portName_);
}

}  // namespace rz::harness
