/*
 * Ties a simulator and its route, and a test's device entries, to the lifetime of two objects.
 */
#include "routed_printer.h"

#include "entry_seeder.h"

namespace rz::testing {

RoutedPrinter::~RoutedPrinter() { sim_.Stop(); }

bool RoutedPrinter::Start(const harness::SimulatorProcess::Options& options) {
  // The seam is routed only once the simulator has started.
  return sim_.Start(options) && seam_.Route(sim_);
}

SeededEntries::~SeededEntries() {
  for (const std::string& name : names_) RemoveEntries(name);
}

std::string SeededEntries::Seed(const std::string& prefix, const std::map<std::string, std::string>& values) {
  // The name is recorded before the write, so the destructor also removes an entry that was only
  // partly written.
  names_.push_back(prefix + UniqueDigits(6) + "PRT");
  SeedPrinterEntry(names_.back(), values);
  return names_.back();
}

}  // namespace rz::testing
