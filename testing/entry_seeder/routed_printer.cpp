#include "routed_printer.h"

#include <windows.h>

#include "entry_seeder.h"
#include "win32/registry.h"

namespace rz::testing {

RoutedPrinter::~RoutedPrinter() {
  seam_.reset();
  if (!seamKey_.empty()) win32::DeleteKeyTree(HKEY_CURRENT_USER, seamKey_);
  sim_.Stop();
}

bool RoutedPrinter::Start(const harness::SimulatorProcess::Options& options) {
  if (!sim_.Start(options)) return false;
  seamKey_ = "Software\\RZ240SetupTest\\" + UniqueDigits(8);
  if (!win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim_.PortName(),
                               "127.0.0.1:" + std::to_string(sim_.ControlPort()))) {
    return false;
  }
  seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
  return seam_ != nullptr;
}

SeededEntries::~SeededEntries() {
  for (const std::string& name : names_) RemoveEntries(name);
}

std::string SeededEntries::Seed(const std::string& prefix, const std::map<std::string, std::string>& values) {
  names_.push_back(prefix + UniqueDigits(6) + "PRT");
  SeedPrinterEntry(names_.back(), values);
  return names_.back();
}

}  // namespace rz::testing
