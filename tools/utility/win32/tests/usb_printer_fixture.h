#pragma once
// The utility on a simulated USB printer: the simulator's options, the port selection and the
// exchanges over it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "port_layer.h"
#include "printer_exchanges.h"
#include "simulator_fixture.h"

namespace rz::utility::testing {

// The utility's port layer and exchanges over a selection of the test's own; the pauses after
// data only add up on `paused`.
struct ExchangeStack {
  ExchangeStack() { pacer.SetPauseClock([this](uint32_t milliseconds) { paused += milliseconds; }); }

  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  uint32_t paused = 0;
  PortLayer layer{selection, serial, switches, pacer, nullptr, L"RZ240 Raster", L"None"};
  SettingsState settings;
  PrinterExchanges exchanges{layer, serial, settings};
};

// The bytes the simulator has taken since it started.
inline uint64_t ReceivedCount(const harness::SimulatorProcess& sim) { return std::stoull("0" + sim.Query("received")); }

// Waits until the simulator has taken `received` bytes in all, left setting mode and ended the
// restart that leaving it begins (the pauses after data take no real time in these tests).
inline void WaitUntilSettingsTaken(const harness::SimulatorProcess& sim, uint64_t received, Pacer& pacer) {
  for (int i = 0; i < 400; ++i) {
    const std::string status = sim.Query("status");
    if (ReceivedCount(sim) >= received && status.find("setting-mode=0") != std::string::npos &&
        status.find("restarting=0") != std::string::npos) {
      return;
    }
    pacer.WaitPumping(50);
  }
}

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
