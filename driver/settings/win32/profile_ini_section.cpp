#include "profile_ini_section.h"

#include <windows.h>

#include "win32/text.h"

namespace rz::driver::win32 {
namespace {

constexpr DWORD kValueRoom = 32;

std::wstring Read(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  const wchar_t* defaultValue) {
  wchar_t buffer[kValueRoom] = {};
  const DWORD got = GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue, buffer,
                                             kValueRoom, path.c_str());
  return std::wstring(buffer, got < kValueRoom ? got : kValueRoom - 1);
}

}  // namespace

std::optional<std::string> ProfileIniSection::Text(std::string_view key) const {
  const std::wstring wideKey = rz::win32::AnsiToUtf16(key);
  // The profile API answers the default for a missing key: a key is missing only when two
  // different defaults both come back.
  static constexpr wchar_t kFirst[] = L"\x1", kSecond[] = L"\x2";
  std::wstring value = Read(path_, section_, wideKey, kFirst);
  if (value == kFirst) {
    if (Read(path_, section_, wideKey, kSecond) == kSecond) return std::nullopt;
  }
  return rz::win32::Utf16ToAnsi(value);
}

}  // namespace rz::driver::win32
