#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "opos/service/device_entry.h"

namespace rz::opos {

// A device entry in the registry: the key path under HKEY_LOCAL_MACHINE (64-bit view) and
// under HKEY_CURRENT_USER. Only REG_SZ values of at most 255 bytes are read; longer ones
// count as unreadable and take their default.
class RegistryDeviceEntry : public DeviceEntrySource {
 public:
  explicit RegistryDeviceEntry(std::string keyPath) : keyPath_(std::move(keyPath)) {}

  std::optional<std::string> MachineValue(std::string_view valueName) const override;
  std::optional<std::string> UserValue(std::string_view valueName) const override;

  // Whether the key exists under HKEY_LOCAL_MACHINE.
  bool Exists() const;

 private:
  std::string keyPath_;
};

// ReadRegistryString / ReadUserRegistryString: the text of a REG_SZ value, or nullopt.
std::optional<std::string> ReadRegistryString(const std::string& subKey, std::string_view valueName);
std::optional<std::string> ReadUserRegistryString(const std::string& subKey, std::string_view valueName);

}  // namespace rz::opos
