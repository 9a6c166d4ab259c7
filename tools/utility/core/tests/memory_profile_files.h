/*
 * Implements ProfileFiles over a map for tests, which prepare contents through Put and Touch, run
 * the code under test against the overrides, then inspect what it left behind.
 */
#pragma once
// In-memory INI files for tests: path -> section -> key -> value.
#include <map>
#include <string>

#include "profile_files.h"

namespace rz::utility::testing {

class MemoryProfileFiles : public ProfileFiles {
 public:
  using Section = std::map<std::u16string, std::u16string>;
  using File = std::map<std::u16string, Section>;

  void Put(const std::u16string& path, const std::u16string& section, const std::u16string& key,
           const std::u16string& value) {
    files_[path][section][key] = value;
  }
  // Indexing alone adds an empty file, so FileExists becomes true while reads still find nothing.
  // A file already present keeps its contents.
  void Touch(const std::u16string& path) { files_[path]; }
  // Null for an unknown path. The pointer refers to the stored map itself and so shows later
  // writes.
  const File* Find(const std::u16string& path) const;

  bool FileExists(const std::u16string& path) const override { return files_.count(path) != 0; }
  std::optional<std::u16string> Read(const std::u16string& path, std::u16string_view section,
                                     std::u16string_view key, size_t capacity) const override;
  bool Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
             const std::optional<std::u16string>& value) override;
  bool CreateNew(const std::u16string& path, const std::vector<uint8_t>& start) override;
  // Start bytes handed to CreateNew, by path, for tests to compare.
  std::map<std::u16string, std::vector<uint8_t>> created;

 private:
  std::map<std::u16string, File> files_;
};

}  // namespace rz::utility::testing
