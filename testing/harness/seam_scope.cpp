/*
 * Settles the scope once per process, on the first call, and publishes it in the environment. That
 * call must come before child processes are started, or they would not inherit the scope.
 */
#include "seam_scope.h"

#include <windows.h>

#include "ports/port_seam.h"
#include "ports/simulator_port_seam.h"

namespace rz::harness {

const std::string& EnterSeamScope() {
  static const std::string scope = [] {
    std::string inherited = ports::PortSeamScope();
    if (!inherited.empty()) return inherited;
    const std::string own = "p" + std::to_string(GetCurrentProcessId());
    SetEnvironmentVariableA(ports::kPortSeamScopeVariable, own.c_str());
    return own;
  }();
  return scope;
}

std::string ScopedUsbRouteName(const std::string& suffix) { return "USB[" + EnterSeamScope() + "]" + suffix; }

}  // namespace rz::harness
