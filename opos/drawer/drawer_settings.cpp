/*
 * Turns a cash drawer's device entry into settings, and those settings into the pulse bytes and
 * the claim mutex name. ReadDrawerEntry fills gaps with defaults and notes whether a required
 * value was missing. Times stay as text until DrawerPulse converts them. The usb flag is not set
 * here; IsUsbDrawerName supplies the test on the device name.
 */
#include "opos/drawer/drawer_settings.h"

#include <optional>

#include "opos/link/decimal_text.h"
#include "opos/link/usb_printer_match.h"

namespace rz::opos {
namespace {

constexpr std::string_view kUsbDrawerPrefixes[] = {"KM730USB", "KM520USB", "RZ240USB", "KM738USB", "KM420USB"};

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// One value with its default; `present` is cleared when it was missing.
std::string Value(const DeviceEntrySource& entry, std::string_view name, std::string_view fallback,
                  bool* present = nullptr) {
  // A value that exists but is empty is returned as it is and counts as present; only a missing
  // one takes the fallback.
  std::optional<std::string> value = entry.MachineValue(name);
  if (value) return *value;
  if (present != nullptr) *present = false;
  return std::string(fallback);
}

}  // namespace

std::string CashDrawerKeyPath(std::string_view deviceName) {
  return "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer\\" + std::string(deviceName);
}

DrawerEntryReading ReadDrawerEntry(const DeviceEntrySource& entry) {
  DrawerEntryReading reading;
  CDrawerSettings& settings = reading.settings;
  bool present = true;
  settings.Port = Value(entry, "Port", "LPT1", &present);
  if (StartsWith(settings.Port, "USB")) {
    const std::optional<std::string> recorded = entry.UserValue("Port");
    // The record names the printer by its serial number, which must fit the device window's port name.
    if (recorded && recorded->size() > 3 && IsUsableSerialNumber(recorded->substr(3))) settings.Port = *recorded;
  }
  settings.OnTimer = Value(entry, "OnTimer", "20", &present);
  settings.OffTimer = Value(entry, "OffTimer", "80", &present);
  // Only an exact "T" gives 1. Like DrawerNo and Protocol, a missing CapStatus does not clear
  // allPresent.
  reading.capStatus = Value(entry, "CapStatus", "F") == "T" ? 1 : 0;
  settings.DrawerNo = std::to_string(DrawerNumber(Value(entry, "DrawerNo", "1")));  // "1" or "2"
  settings.DeviceName = Value(entry, "DeviceName", "", &present);
  settings.Protocol = Value(entry, "Protocol", "19200,N,8,1,x");
  settings.ID = Value(entry, "ID", "", &present);
  settings.DrawerOpenTimeout = Value(entry, "DrawerOpenTimeout", "2500", &present);
  settings.parallel = settings.Port.size() > 2 && StartsWith(settings.Port, "LPT") ? 1 : 0;
  reading.allPresent = present;
  return reading;
}

bool IsUsbDrawerName(std::string_view deviceName) {
  for (std::string_view prefix : kUsbDrawerPrefixes) {
    if (StartsWith(deviceName, prefix)) return true;
  }
  return false;
}

int DrawerNumber(std::string_view drawerNo) { return drawerNo == "2" ? 2 : 1; }

std::array<std::uint8_t, 5> DrawerPulse(std::string_view drawerNo, std::string_view onTimer,
                                        std::string_view offTimer) {
  // Halves the milliseconds and keeps the low byte: the defaults "20" and "80" give 0x0A and 0x28,
  // while "600" gives 300, which wraps to 0x2C.
  const auto units = [](std::string_view ms) { return static_cast<std::uint8_t>((ParseDecimal(ms) / 2) & 0xFF); };
  return {0x1B, 0x70, static_cast<std::uint8_t>(DrawerNumber(drawerNo) - 1), units(onTimer), units(offTimer)};
}

// Both parts enter the name, so claims exclude each other only when device name and port agree.
std::string ClaimMutexName(std::string_view deviceName, std::string_view port) {
  return "KM_DRAWER." + std::string(deviceName) + "." + std::string(port);
}

}  // namespace rz::opos
