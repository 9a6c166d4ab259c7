/*
 * Classifies a device by looking for known model texts anywhere in its name, case-sensitively. The
 * interface comes from four lists tried in turn, while the family and the feature flags both rest
 * on the KM66D test.
 */
#include "opos/service/device_names.h"

#include <initializer_list>

namespace rz::opos {
namespace {

bool ContainsAny(std::string_view name, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (name.find(text) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

PortInterface InterfaceFromDeviceName(std::string_view deviceName) {
  if (ContainsAny(deviceName, {"KM730SER", "KM520SER", "VI66RUZU", "RZ240SER", "KM738SER", "KM420SER"})) {
    return PortInterface::Serial;
  }
  if (ContainsAny(deviceName, {"KM730PAR", "KM520PAR", "ZI66VIZA", "KM738PAR", "KM420PAR"})) {
    return PortInterface::Parallel;
  }
  if (ContainsAny(deviceName, {"KM730USB", "KM520USB", "KM66DUSB", "RZ240USB", "KM738USB", "KM420USB"})) {
    return PortInterface::Usb;
  }
  if (ContainsAny(deviceName, {"KM730LAN", "KM520LAN", "RZ240LAN", "KM735LAN", "VO66RUZA", "KM738LAN", "KM420LAN"})) {
    return PortInterface::Lan;
  }
  // A name that matches no list, even an empty one, counts as serial.
  return PortInterface::Serial;
}

// Each of these four texts also stands in one interface list above, so "KM66DUSB" is both KM66D
// and USB; a new one belongs in both places.
bool IsKm66dDevice(std::string_view deviceName) {
  return ContainsAny(deviceName, {"VI66RUZU", "ZI66VIZA", "VO66RUZA", "KM66DUSB"});
}

DeviceFamily DeviceFamilyOf(std::string_view deviceName) {
  if (IsKm66dDevice(deviceName)) return DeviceFamily::Km66d;
  if (ContainsAny(deviceName, {"RZ240SER", "RZ240LAN", "RZ240USB"})) return DeviceFamily::Rz240;
  return DeviceFamily::Other;
}

std::int32_t ModelFeatureFlags(std::string_view deviceName) { return IsKm66dDevice(deviceName) ? 15 : 0; }

}  // namespace rz::opos
