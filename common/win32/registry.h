#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz::win32 {

// Registry access in the 64-bit view (KEY_WOW64_64KEY) under a root such as
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER. Names and texts are ANSI.

// The value's text when it exists and is REG_SZ; nullopt when the key or value is missing,
// the value has another type, or the read fails. The text ends at its first NUL.
std::optional<std::string> ReadStringValue(HKEY root, const std::string& subKey,
                                           const std::string& valueName);
std::string ReadStringValueOr(HKEY root, const std::string& subKey, const std::string& valueName,
                              const std::string& defaultValue);

// Writes a REG_SZ (terminating NUL counted in the size), creating the key when missing.
bool WriteStringValue(HKEY root, const std::string& subKey, const std::string& valueName,
                      const std::string& value);
bool DeleteValue(HKEY root, const std::string& subKey, const std::string& valueName);

bool KeyExists(HKEY root, const std::string& subKey);
bool CreateKey(HKEY root, const std::string& subKey);
// Deletes the key with all its values and subkeys. True also when it was not there.
bool DeleteKeyTree(HKEY root, const std::string& subKey);

// Names of the key's values / subkeys; nullopt when the key cannot be opened.
std::optional<std::vector<std::string>> ValueNames(HKEY root, const std::string& subKey);
std::optional<std::vector<std::string>> SubKeyNames(HKEY root, const std::string& subKey);

// The REG_SZ values of a key in one walk by index, and whether the key held still meanwhile.
// A value set or deleted by another process during the walk shifts the indices, so that the
// walk can skip a value or see one twice; `settled` is false then. nullopt when the key
// cannot be opened.
struct StringValueWalk {
  std::vector<std::pair<std::string, std::string>> values;
  bool settled = false;
};
std::optional<StringValueWalk> WalkStringValues(HKEY root, const std::string& subKey);

}  // namespace rz::win32
