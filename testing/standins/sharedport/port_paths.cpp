/*
 * Turns a port name into a device path by accepting known forms only: numbered COM and LPT names
 * are prefixed, USB names are looked up in the given list, and anything else gives no path.
 */
#include "port_paths.h"

#include "opos/link/usb_printer_match.h"

namespace rz::standin {
namespace {

// "COM"/"LPT" followed by a number from 1 to 255 without leading zeros.
bool IsNumberedPort(const std::string& name, const char* prefix) {
  // One to three digits fit, so the number cannot overflow; COM256 passes here and fails the range
  // below.
  if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, prefix) != 0) return false;
  if (name[3] == '0') return false;
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    number = number * 10 + (name[i] - '0');
  }
  return number >= 1 && number <= 255;
}

}  // namespace

std::optional<std::string> DevicePathForPort(const std::string& portName, std::uint32_t modelNumber,
                                             const std::vector<std::string>& usbPaths) {
  if (IsNumberedPort(portName, "COM") || IsNumberedPort(portName, "LPT")) return "\\\\.\\" + portName;
  if (portName.size() <= 3 || portName.compare(0, 3, "USB") != 0) return std::nullopt;
  // Model numbers outside 1 to 3 are refused before the vendor text is looked up.
  if (modelNumber < 1 || modelNumber > 3) return std::nullopt;
  const auto path = opos::FindUsbPath(usbPaths, opos::UsbVendorProductTextOfModel(modelNumber), portName);
  if (!path || path->rfind("\\\\?\\usb#", 0) != 0) return std::nullopt;
  return path;
}

}  // namespace rz::standin
