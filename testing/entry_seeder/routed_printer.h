#pragma once
// A printer simulator that this test's own port seam routes to, and device entries seeded for
// one test; both removed again.
#include <map>
#include <string>
#include <vector>

#include "own_port_seam.h"
#include "simulator_process.h"

namespace rz::testing {

class RoutedPrinter {
 public:
  RoutedPrinter() = default;
  ~RoutedPrinter();
  RoutedPrinter(const RoutedPrinter&) = delete;
  RoutedPrinter& operator=(const RoutedPrinter&) = delete;

  // Starts the simulator and routes the seam (a key of its own under HKEY_CURRENT_USER) there.
  bool Start(const harness::SimulatorProcess::Options& options);
  harness::SimulatorProcess& Sim() { return sim_; }
  ports::PortSeam& Seam() { return seam_.Seam(); }

 private:
  harness::SimulatorProcess sim_;
  harness::OwnPortSeam seam_;
};

class SeededEntries {
 public:
  SeededEntries() = default;
  ~SeededEntries();
  SeededEntries(const SeededEntries&) = delete;
  SeededEntries& operator=(const SeededEntries&) = delete;

  // Seeds prefix + unique digits + "PRT" and returns that name.
  std::string Seed(const std::string& prefix, const std::map<std::string, std::string>& values = {});
  // Removes `name` with the others at the end.
  void Remember(const std::string& name) { names_.push_back(name); }

 private:
  std::vector<std::string> names_;
};

}  // namespace rz::testing
