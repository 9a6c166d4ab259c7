/*
 * Loads a library as plain data and serves its string table; the object owns the module handle
 * from Open until its destructor frees it.
 */
#include "resource_strings.h"

namespace rz::driver::win32 {
namespace {

// Longer than the largest room the settings model keeps for a name.
constexpr int kTextRoom = 256;

}  // namespace

std::unique_ptr<ResourceStrings> ResourceStrings::Open(const std::wstring& path) {
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return nullptr;
  return std::unique_ptr<ResourceStrings>(new ResourceStrings(module));
}

ResourceStrings::~ResourceStrings() { FreeLibrary(module_); }

std::optional<std::u16string> ResourceStrings::Load(uint16_t id) const {
  wchar_t buffer[kTextRoom] = {};
  // A text of more than 255 characters is cut to fit the buffer.
  const int length = LoadStringW(module_, id, buffer, kTextRoom);
  if (length <= 0) return std::nullopt;
  // wchar_t is 16 bits wide on Windows, so the units carry over unchanged.
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

}  // namespace rz::driver::win32
