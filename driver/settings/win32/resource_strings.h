#pragma once
// The texts of the driver's resource library, loaded as a data file (no code of it runs).
#include <windows.h>

#include <memory>
#include <string>

#include "settings_sources.h"

namespace rz::driver::win32 {

class ResourceStrings : public StringLoader {
 public:
  // The library at `path`, or none when it cannot be loaded.
  static std::unique_ptr<ResourceStrings> Open(const std::wstring& path);
  ~ResourceStrings() override;
  ResourceStrings(const ResourceStrings&) = delete;
  ResourceStrings& operator=(const ResourceStrings&) = delete;

  // LoadStringW; none when the library has no such text (or it is empty).
  std::optional<std::u16string> Load(uint16_t id) const override;

 private:
  explicit ResourceStrings(HMODULE module) : module_(module) {}
  HMODULE module_;
};

}  // namespace rz::driver::win32
