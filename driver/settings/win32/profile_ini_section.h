#pragma once
// One section of the driver INI file, read through the profile API.
#include <string>

#include "settings_sources.h"

namespace rz::driver::win32 {

class ProfileIniSection : public IniSection {
 public:
  explicit ProfileIniSection(std::wstring path, std::wstring section = L"DefaultSetting")
      : path_(std::move(path)), section_(std::move(section)) {}
  // Read through a 32-character buffer, as the driver always did: at most 31 characters.
  // A missing file, section or key gives none.
  std::optional<std::string> Text(std::string_view key) const override;

 private:
  std::wstring path_;
  std::wstring section_;
};

}  // namespace rz::driver::win32
