#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "opos/service/device_entry.h"
#include "opos/service/printer_settings.h"

namespace rz::opos {

// The OPOS properties that every reading of the device entry overwrites.
struct EntryProperties {
  std::int32_t recLineChars = 0;
  std::string recLineCharsList;
  std::int32_t recLineHeight = 0;   // dots
  std::int32_t recLineSpacing = 0;  // dots
  std::int32_t capRec2Color = 0;
  std::int32_t recLineWidth = 0;    // dots
  std::string characterSetList;
  std::int32_t characterSet = 0;
  std::int32_t capRecNearendSensor = 0;
};

struct DeviceEntryReading {
  EntryProperties properties;
  // False when Port contradicts the interface: an "LPT" port for a device that is not
  // parallel, or another port for a parallel device. The interface is then left as it was
  // and the caller refuses the entry.
  bool portMatchesInterface = true;
};

// Fills `settings` from the device entry; every missing value takes its default and out-of-
// range paper values are clamped. `settings.portInterface` must already be set from the
// device name; `deviceName` is the device's registry name.
DeviceEntryReading LoadDeviceSettings(CPrinterSettings& settings, const DeviceEntrySource& entry,
                                      const std::string& keyPath, std::string_view deviceName);

// The line characters for a RecLineCharsList. A list that matches no row (of the column the
// language settings select) is replaced by "48,57,72" in `list`, giving "48".
std::string ChooseLineCharacters(std::string& list, std::string_view funcLanguageSpec,
                                 std::string_view languageSpec, std::string_view deviceName);

// The RecLineSpacing a device entry can set, in dots: what the one-byte spacing command carries.
inline constexpr std::int32_t kMinEntryLineSpacing = 0;
inline constexpr std::int32_t kMaxEntryLineSpacing = 255;

// The address a LAN device without "IPAddress" is reached at.
inline constexpr std::string_view kDefaultLanAddress = "192.168.192.168";

}  // namespace rz::opos
