/*
 * Looks up and changes values in nested maps, so code that works on profile files can run without
 * a disk. Reading gives nullopt alike for a missing file, section or key, while writing creates
 * whatever level is absent.
 */
#include "memory_profile_files.h"

namespace rz::utility::testing {

const MemoryProfileFiles::File* MemoryProfileFiles::Find(const std::u16string& path) const {
  const auto file = files_.find(path);
  return file == files_.end() ? nullptr : &file->second;
}

std::optional<std::u16string> MemoryProfileFiles::Read(const std::u16string& path, std::u16string_view section,
                                                       std::u16string_view key, size_t capacity) const {
  const File* file = Find(path);
  if (!file) return std::nullopt;
  const auto s = file->find(std::u16string(section));
  if (s == file->end()) return std::nullopt;
  const auto k = s->second.find(std::u16string(key));
  if (k == s->second.end()) return std::nullopt;
  // The capacity cuts only the returned copy: abcdef read with 3 gives abc, and the stored value
  // stays whole.
  return k->second.substr(0, capacity);
}

bool MemoryProfileFiles::Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                               const std::optional<std::u16string>& value) {
  // Indexing adds the file and section even when the call only removes a key.
  Section& s = files_[path][std::u16string(section)];
  if (value) {
    s[std::u16string(key)] = *value;
  } else {
    s.erase(std::u16string(key));
  }
  return true;
}

bool MemoryProfileFiles::CreateNew(const std::u16string& path, const std::vector<uint8_t>& start) {
  if (FileExists(path)) return false;
  // Adds the path without sections. The start bytes are kept in created and not parsed, so reads
  // give nullopt until something is written.
  Touch(path);
  created[path] = start;
  return true;
}

}  // namespace rz::utility::testing
