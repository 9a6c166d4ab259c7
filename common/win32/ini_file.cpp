#include "win32/ini_file.h"

#include <windows.h>

namespace rz::win32 {
namespace {

// Calls `read(buffer, size)` with a growing buffer until the value fits: the profile API
// answers size - 1 when it had to cut the text.
template <typename Char, typename ReadFn>
std::basic_string<Char> ReadGrowing(ReadFn read) {
  std::basic_string<Char> buffer(256, Char{});
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD got = read(buffer.data(), size);
    if (got + 1 < size || size >= (1u << 24)) {
      buffer.resize(got < size ? got : size - 1);
      return buffer;
    }
    buffer.resize(buffer.size() * 4);
  }
}

// A file that starts with the UTF-16LE byte-order mark is kept in UTF-16 by the profile
// API; a file it creates itself is ANSI and would lose every character outside the code page.
void CreateUtf16FileIfMissing(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;  // exists already (or cannot be made: the write says)
  const unsigned char bom[] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(file, bom, sizeof(bom), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue) {
  return ReadGrowing<char>([&](char* buffer, DWORD size) {
    return GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                    size, path.c_str());
  });
}

std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key, const std::wstring& defaultValue) {
  return ReadGrowing<wchar_t>([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                    size, path.c_str());
  });
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) !=
         FALSE;
}

bool WriteIniString(const std::wstring& path, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value) {
  CreateUtf16FileIfMissing(path);
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) !=
         FALSE;
}

}  // namespace rz::win32
