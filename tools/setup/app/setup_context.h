#pragma once
// What the tool's dialogs share while it runs: the chosen device code, the LAN address chosen
// in the search, the unregistered LAN printers, the port seam and the clock.
#include <windows.h>

#include <string>

#include "device_names.h"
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
};

}  // namespace rz::setup
