/*
 * Builds a device's registry key path by appending its unchanged name to a fixed prefix.
 */
#include "opos/service/device_entry.h"

namespace rz::opos {

std::string PosPrinterKeyPath(std::string_view deviceName) {
  std::string path = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\";
  path += deviceName;
  return path;
}

}  // namespace rz::opos
