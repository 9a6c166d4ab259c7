#include "simulated_port_lines.h"

#include "ports/port_seam.h"
#include "win32/registry.h"

namespace rz::harness {

SimulatedPortLines::SimulatedPortLines(const std::string& portName, unsigned short controlPort)
    : portName_(portName) {
  ok_ = win32::WriteStringValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, portName_,
                                "127.0.0.1:" + std::to_string(controlPort));
}

SimulatedPortLines::~SimulatedPortLines() {
  win32::DeleteValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, portName_);
}

}  // namespace rz::harness
