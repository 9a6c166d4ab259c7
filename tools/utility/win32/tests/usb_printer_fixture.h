#pragma once
// The utility on a simulated USB printer: the simulator's options, the port selection and the
// exchanges over it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "port_layer.h"
#include "printer_exchanges.h"
#include "simulator_fixture.h"

namespace rz::utility::testing {

// The utility's port layer and exchanges over a selection of the test's own.
struct ExchangeStack {
  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  PortLayer layer{selection, serial, switches, pacer, nullptr, L"RZ240 Raster", L"None"};
  SettingsState settings;
  PrinterExchanges exchanges{layer, serial, settings};
};

// A serial number of its own per test process, status answers only when asked.
inline harness::SimulatorProcess::Options UsbSimulatorOptions(const char* prefix) {
  harness::SimulatorProcess::Options options;
  char serialNumber[16];
  std::snprintf(serialNumber, sizeof serialNumber, "%.2s%06lu", prefix, GetCurrentProcessId() % 1000000);
  options.usbSerialNumber = serialNumber;
  options.extraArgs = {"--asb", "off"};
  return options;
}

// Selects the simulator's USB printer by its device path. The simulated USB line blocks a read
// until data comes, where a printer-class driver returns: a silent pass ends sooner, the rest
// of the exchange keeps its pace.
inline bool SelectSimulatedUsbPrinter(const harness::SimulatorProcess& sim, PortSelection& selection,
                                      PortLayer& layer) {
  const std::string path = sim.Query("usb-path");
  if (path.empty()) return false;
  selection.kind = PortKind::Usb;
  selection.usb = {{L"USB(Serial No:" + std::wstring(sim.PortName().begin() + 3, sim.PortName().end()) + L")",
                    std::wstring(path.begin(), path.end())}};
  PortWaits waits;
  waits.read[1] = 150;
  layer.SetWaits(waits);
  return true;
}

}  // namespace rz::utility::testing
