#pragma once
// A port seam of the test's own that routes to one printer simulator: a key of its own under
// HKEY_CURRENT_USER names the simulator's port (a USB printer too), and goes again at the end.
// Only this seam lists the simulator's USB printer.
#include <memory>
#include <string>

#include "ports/port_seam.h"
#include "simulator_process.h"

namespace rz::harness {

class OwnPortSeam {
 public:
  OwnPortSeam() = default;
  ~OwnPortSeam();
  OwnPortSeam(const OwnPortSeam&) = delete;
  OwnPortSeam& operator=(const OwnPortSeam&) = delete;

  // Routes the seam to `sim`, which runs; false when the key could not be written.
  bool Route(const SimulatorProcess& sim);
  ports::PortSeam& Seam() { return *seam_; }

 private:
  std::string key_;
  std::unique_ptr<ports::PortSeam> seam_;
};

}  // namespace rz::harness
