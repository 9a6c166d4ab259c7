/*
 * Writes a registry value that maps the simulator's port name to its loopback control address,
 * then loads a seam from that key.
 */
#include "own_port_seam.h"

#include <windows.h>

#include "win32/registry.h"

namespace rz::harness {

OwnPortSeam::~OwnPortSeam() {
  seam_.reset();
  if (!key_.empty()) win32::DeleteKeyTree(HKEY_CURRENT_USER, key_);
}

bool OwnPortSeam::Route(const SimulatorProcess& sim) {
  static LONG seams = 0;
  // Set before the write, so the destructor also removes a key left by a failed Route.
  key_ = "Software\\RZ240TestSeam\\" + std::to_string(GetCurrentProcessId()) + "_" +
         std::to_string(InterlockedIncrement(&seams));
  if (!win32::WriteStringValue(HKEY_CURRENT_USER, key_, sim.PortName(),
                               "127.0.0.1:" + std::to_string(sim.ControlPort()))) {
    return false;
  }
  seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, key_);
  return true;
}

}  // namespace rz::harness
