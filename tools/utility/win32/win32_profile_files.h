#pragma once
// The utility's INI-style files through the Windows profile functions.
#include "profile_files.h"

namespace rz::utility {

class Win32ProfileFiles : public ProfileFiles {
 public:
  bool FileExists(const std::u16string& path) const override;
  // "win.ini" reads and writes the system's win.ini.
  std::optional<std::u16string> Read(const std::u16string& path, std::u16string_view section,
                                     std::u16string_view key, size_t capacity) const override;
  bool Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
             const std::optional<std::u16string>& value) override;
  bool CreateNew(const std::u16string& path, const std::vector<uint8_t>& start) override;
};

}  // namespace rz::utility
