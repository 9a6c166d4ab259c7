/*
 * Reads the string values of a device entry from the registry. The member functions pass the
 * stored key path to the two free functions, which differ only in the root key, and both end in
 * ReadLimited, where the length limit applies.
 */
#include "opos/service/registry_device_entry.h"

#include <windows.h>

#include "win32/registry.h"

namespace rz::opos {
namespace {

// The reader's buffer holds 256 bytes with the terminating NUL.
constexpr std::size_t kMaxValueLength = 255;

std::optional<std::string> ReadLimited(HKEY root, const std::string& subKey, std::string_view valueName) {
  auto value = win32::ReadStringValue(root, subKey, std::string(valueName));
  // size() leaves out the NUL, so 255 characters pass and 256 are refused. The caller can't tell a
  // refused value from an absent one.
  if (value && value->size() > kMaxValueLength) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> ReadRegistryString(const std::string& subKey, std::string_view valueName) {
  return ReadLimited(HKEY_LOCAL_MACHINE, subKey, valueName);
}

std::optional<std::string> ReadUserRegistryString(const std::string& subKey, std::string_view valueName) {
  return ReadLimited(HKEY_CURRENT_USER, subKey, valueName);
}

std::optional<std::string> RegistryDeviceEntry::MachineValue(std::string_view valueName) const {
  return ReadRegistryString(keyPath_, valueName);
}

std::optional<std::string> RegistryDeviceEntry::UserValue(std::string_view valueName) const {
  return ReadUserRegistryString(keyPath_, valueName);
}

bool RegistryDeviceEntry::Exists() const { return win32::KeyExists(HKEY_LOCAL_MACHINE, keyPath_); }

}  // namespace rz::opos
