#pragma once
// What the tool's dialogs share while it runs: the chosen device code, the LAN address chosen
// in the search, the unregistered LAN printers, the port seam and the clock.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device_names.h"
#include "device_registry.h"
#include "lan_search_results.h"
#include "ports/port_seam.h"
#include "setup_clock.h"

namespace rz::setup {

struct SetupContext {
  HINSTANCE instance = nullptr;
  DeviceCode deviceCode = 0;
  std::string chosenLanAddress;
  LanAddressSlots unregisteredLanAddresses;
  ports::PortSeam* seam = nullptr;
  SetupClock* clock = nullptr;
  std::string title;
  // The device names under the POSPrinter key (a test gives the names it seeded).
  std::function<std::optional<std::vector<std::string>>()> printerNames = PosPrinterNames;
};

}  // namespace rz::setup
