/*
 * Carries out the profile file operations with Windows calls, turning UTF-16 texts into wide
 * strings on the way in and back on the way out. Nothing is kept between calls, so each one names
 * its file anew.
 */
#include "win32_profile_files.h"

#include <windows.h>

#include "ini_value.h"
#include "wide_text.h"

namespace rz::utility {

bool Win32ProfileFiles::FileExists(const std::u16string& path) const {
  WIN32_FIND_DATAW data;
  const HANDLE found = FindFirstFileW(Wide(path).c_str(), &data);
  if (found == INVALID_HANDLE_VALUE) return false;
  FindClose(found);
  return true;
}

std::optional<std::u16string> Win32ProfileFiles::Read(const std::u16string& path, std::u16string_view section,
                                                      std::u16string_view key, size_t capacity) const {
  // One more than `capacity` for the terminating null: with capacity 4, "abcdef" comes back as
  // "abcd".
  std::wstring buffer(capacity + 1, L'\0');
  const std::wstring s = Wide(section), k = Wide(key);
  // The default, a lone character 1, marks a missing key, so a key with an empty value still
  // returns an empty text.
  const DWORD length = GetPrivateProfileStringW(s.c_str(), k.c_str(), L"\x0001", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), Wide(path).c_str());
  buffer.resize(length);
  if (buffer == L"\x0001") return std::nullopt;
  return U16(buffer);
}

bool Win32ProfileFiles::Write(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                              const std::optional<std::u16string>& value) {
  const std::wstring s = Wide(section), k = Wide(key);
  const std::wstring v = value ? Wide(*value) : std::wstring();
  // A null value deletes the key, while an empty text keeps it with nothing after the equals sign.
  return WritePrivateProfileStringW(s.c_str(), k.c_str(), value ? v.c_str() : nullptr, Wide(path).c_str()) != 0;
}

bool Win32ProfileFiles::CreateNew(const std::u16string& path, const std::vector<uint8_t>& start) {
  // CREATE_NEW fails if the file exists, so its contents are never overwritten.
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, start.data(), static_cast<DWORD>(start.size()), &written, nullptr) &&
                  written == start.size();
  CloseHandle(file);
  return ok;
}

}  // namespace rz::utility
