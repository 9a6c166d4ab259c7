#pragma once
// The OPOS device entries in the registry (HKEY_LOCAL_MACHINE, 64-bit view).
#include <optional>
#include <string>
#include <vector>

#include "device_entry.h"

namespace rz::setup {

// "SOFTWARE\OLEforRetail\ServiceOPOS\POSPrinter\" + name (CashDrawer for drawers).
std::string PrinterKeyPath(const std::string& deviceName);
std::string DrawerKeyPath(const std::string& drawerName);

// A value of a key: REG_SZ of at most 255 characters, else none.
std::optional<std::string> ReadRegistryText(const std::string& keyPath, const std::string& valueName);

// Reads the device's entry; a missing LAN key reads its "_DEF" template, a missing key the
// defaults. An empty name reads the defaults.
void ReadDeviceEntry(const std::string& deviceName, const std::string& lanAddress, CDeviceEntry& entry);

// Writes the entry of `deviceName` in the writer's order and the drawer values into the given
// drawer entries (empty names: none). False when the key cannot be created or a value cannot
// be written; an empty device name writes nothing.
bool WriteDeviceEntry(const CDeviceEntry& entry, DeviceCode code, const std::string& deviceName,
                      const std::string& drawer1, const std::string& drawer2);

// The paper layout's values of `deviceName` in their order (RecLineChars, RecLineCharsList,
// RecLineWidth, PaperType, PaperWidth, LeftMargin); a LAN device without a key first gets the
// whole `entry`. False when a key cannot be created or a value cannot be written.
bool WriteLayoutValues(const CDeviceEntry& entry, DeviceCode code, const std::string& deviceName,
                       const std::vector<ValueWrite>& values);

// PrinterSerialNo and, for a USB key path, Port, into an existing key.
bool StorePrinterIdentity(const std::string& keyPath, const std::string& serialNumber, const std::string& port);

// The names under the POSPrinter key in registry order; none when the key is missing.
std::optional<std::vector<std::string>> PosPrinterNames();
bool PrinterKeyExists(const std::string& deviceName);
bool DrawerKeyExists(const std::string& drawerName);

}  // namespace rz::setup
