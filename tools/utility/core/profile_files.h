#pragma once
// Reading and writing the utility's INI-style files (INI, language and logo list files).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::utility {

class ProfileFiles {
 public:
  virtual ~ProfileFiles() = default;
  virtual bool FileExists(const std::u16string& path) const = 0;
  // The value of the key cut to `capacity` characters, or none when the key is missing.
  virtual std::optional<std::u16string> Read(const std::u16string& path, std::u16string_view section,
                                             std::u16string_view key, size_t capacity) const = 0;
  // Writes the value; none deletes the key. False when the write failed.
  virtual bool Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                     const std::optional<std::u16string>& value) = 0;
  // Creates a file that does not exist yet with these first bytes; false when it could not.
  virtual bool CreateNew(const std::u16string& path, const std::vector<uint8_t>& start) = 0;
};

}  // namespace rz::utility
