#pragma once
// The utility on a simulated USB printer: the simulator's options, the port selection and the
// exchanges over it.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "own_port_seam.h"
#include "port_layer.h"
#include "printer_exchanges.h"
#include "simulator_fixture.h"

namespace rz::utility::testing {

// The utility's port layer and exchanges over a selection and a port seam of the test's own; the
// pauses after data only add up on `paused`.
struct ExchangeStack {
  ExchangeStack() { pacer.SetPauseClock([this](uint32_t milliseconds) { paused += milliseconds; }); }

  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  uint32_t paused = 0;
  harness::OwnPortSeam seam;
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

// Selects the simulator's USB printer from the list of the layer's seam, as the port dialog
// does: the layer opens it as a printer-class device, whose reads end with what has arrived.
// A read of the silent simulated line still waits out the read wait three times, where a
// printer-class driver returns: the drain before each exchange would take 15 s, so the read
// wait is shortened.
inline bool SelectSimulatedUsbPrinter(const harness::SimulatorProcess& sim, ExchangeStack& stack) {
  const std::string path = sim.Query("usb-path");
  if (path.empty() || !stack.seam.Route(sim)) return false;
  const auto listed = stack.seam.Seam().UsbPrinterDevicePaths();
  if (!listed || std::find(listed->begin(), listed->end(), path) == listed->end()) return false;
  stack.layer.SetPortSeam(&stack.seam.Seam());
  PortWaits waits;
  waits.read[1] = 150;
  stack.layer.SetWaits(waits);
  stack.selection.kind = PortKind::Usb;
  stack.selection.usb = {{L"USB(Serial No:" + std::wstring(sim.PortName().begin() + 3, sim.PortName().end()) + L")",
                          std::wstring(path.begin(), path.end())}};
  return true;
}

}  // namespace rz::utility::testing
