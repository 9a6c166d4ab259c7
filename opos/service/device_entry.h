#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rz::opos {

// Where the reader of a device entry gets its values: the device key under
// HKEY_LOCAL_MACHINE (64-bit view) and the same key path under HKEY_CURRENT_USER.
// A value that is missing, not text, or unreadable is nullopt.
class DeviceEntrySource {
 public:
  virtual ~DeviceEntrySource() = default;
  virtual std::optional<std::string> MachineValue(std::string_view valueName) const = 0;
  virtual std::optional<std::string> UserValue(std::string_view valueName) const = 0;
};

// Key path of a POSPrinter device entry under HKEY_LOCAL_MACHINE.
std::string PosPrinterKeyPath(std::string_view deviceName);

}  // namespace rz::opos
