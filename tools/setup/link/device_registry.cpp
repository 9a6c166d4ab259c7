/*
 * Maps device and drawer names to registry keys and moves device entries between those keys and
 * CDeviceEntry. Reading picks a key first (the device's own, a LAN template or none) and then
 * hands FillDeviceEntry a lookup on it. Writing takes ready name and value pairs and stores them
 * in order; whether a LAN device is new has to be settled before its key is created, because that
 * choice rests on the key being absent.
 */
#include "device_registry.h"

#include <windows.h>

#include "win32/registry.h"

namespace rz::setup {
namespace {

constexpr std::size_t kLongestText = 255;

}  // namespace

std::string PrinterKeyPath(const std::string& deviceName) { return std::string(kPosPrinterKey) + "\\" + deviceName; }
std::string DrawerKeyPath(const std::string& drawerName) { return std::string(kCashDrawerKey) + "\\" + drawerName; }

std::optional<std::string> ReadRegistryText(const std::string& keyPath, const std::string& valueName) {
  auto text = win32::ReadStringValue(HKEY_LOCAL_MACHINE, keyPath, valueName);
  // A text of 255 characters passes; one of 256 is treated like a missing value, so the caller
  // falls back instead of using a cut text.
  if (text && text->size() > kLongestText) return std::nullopt;
  return text;
}

void ReadDeviceEntry(const std::string& deviceName, const std::string& lanAddress, CDeviceEntry& entry) {
  std::string keyName = deviceName;
  // Only the key that is read changes to the template; the entry is still filled under the
  // device's own name.
  if (!deviceName.empty() && !PrinterKeyExists(keyName)) {
    if (auto templateName = LanTemplateName(deviceName)) keyName = *templateName;
  }
  if (deviceName.empty() || !PrinterKeyExists(keyName)) {
    FillDeviceEntry(deviceName, nullptr, lanAddress, entry);
    return;
  }
  const std::string path = PrinterKeyPath(keyName);
  FillDeviceEntry(
      deviceName, [&](std::string_view name) { return ReadRegistryText(path, std::string(name)); }, lanAddress, entry);
}

bool WriteDeviceEntry(const CDeviceEntry& entry, DeviceCode code, const std::string& deviceName,
                      const std::string& drawer1, const std::string& drawer2) {
  if (deviceName.empty()) return false;
  const std::string path = PrinterKeyPath(deviceName);
  // Must be evaluated before CreateKey below: afterwards the key exists and no LAN device would
  // count as new.
  const bool newLan = InterfaceOfName(deviceName) == Interface::Lan && !PrinterKeyExists(deviceName);
  bool written = win32::CreateKey(HKEY_LOCAL_MACHINE, path);
  if (written) {
    for (const auto& [name, value] : DeviceEntryWrites(entry, code, deviceName, newLan)) {
      // The write stands left of &&, so the remaining values are still written after one fails,
      // while the result stays false.
      written = win32::WriteStringValue(HKEY_LOCAL_MACHINE, path, name, value) && written;
    }
  }
  // The drawers are handled even when the printer's key could not be created; the result then
  // stays false.
  for (const std::string& drawer : {drawer1, drawer2}) {
    if (drawer.empty()) continue;
    for (const auto& [name, value] : DrawerEntryWrites(entry, deviceName)) {
      written = win32::WriteStringValue(HKEY_LOCAL_MACHINE, DrawerKeyPath(drawer), name, value) && written;
    }
  }
  return written;
}

bool WriteLayoutValues(const CDeviceEntry& entry, DeviceCode code, const std::string& deviceName,
                       const std::vector<ValueWrite>& values) {
  if (deviceName.empty()) return false;
  const bool newLan = InterfaceOfName(deviceName) == Interface::Lan && !PrinterKeyExists(deviceName);
  // Has to run before the CreateKey below, since WriteDeviceEntry makes its own check for a
  // missing key and would otherwise not treat the device as new. The empty drawer names leave the
  // drawer entries untouched.
  if (newLan && !WriteDeviceEntry(entry, code, deviceName, "", "")) return false;
  const std::string path = PrinterKeyPath(deviceName);
  bool written = win32::CreateKey(HKEY_LOCAL_MACHINE, path);
  for (const auto& [name, value] : values) {
    // Here the earlier result stands left of &&, so the first failure stops all later writes,
    // unlike in WriteDeviceEntry.
    written = written && win32::WriteStringValue(HKEY_LOCAL_MACHINE, path, name, value);
  }
  return written;
}

bool StorePrinterIdentity(const std::string& keyPath, const std::string& serialNumber, const std::string& port) {
  if (!win32::KeyExists(HKEY_LOCAL_MACHINE, keyPath)) return false;
  if (!win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath, "PrinterSerialNo", serialNumber)) return false;
  // Other interfaces are done once the serial number is stored; their Port value is left as it is.
  if (keyPath.find("USB") == std::string::npos) return true;
  return win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath, "Port", port);
}

std::optional<std::vector<std::string>> PosPrinterNames() {
  return win32::SubKeyNames(HKEY_LOCAL_MACHINE, kPosPrinterKey);
}

bool PrinterKeyExists(const std::string& deviceName) {
  return !deviceName.empty() && win32::KeyExists(HKEY_LOCAL_MACHINE, PrinterKeyPath(deviceName));
}

bool DrawerKeyExists(const std::string& drawerName) {
  return !drawerName.empty() && win32::KeyExists(HKEY_LOCAL_MACHINE, DrawerKeyPath(drawerName));
}

}  // namespace rz::setup
