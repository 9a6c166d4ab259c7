#pragma once
#include <string>

namespace rz::harness {

// The modem and parallel lines of a port answered by the printer simulator for every process:
// a value of the port-seam key. At the end the value goes; the key stays (see LanRoute).
class SimulatedPortLines {
 public:
  SimulatedPortLines(const std::string& portName, unsigned short controlPort);
  ~SimulatedPortLines();
  SimulatedPortLines(const SimulatedPortLines&) = delete;
  SimulatedPortLines& operator=(const SimulatedPortLines&) = delete;

  bool Ok() const { return ok_; }

 private:
  std::string portName_;
  bool ok_ = false;
};

}  // namespace rz::harness
