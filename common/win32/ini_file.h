#pragma once
#include <string>

namespace rz::win32 {

// GetPrivateProfileString / WritePrivateProfileString on one INI file, ANSI and UTF-16.
// Reads return the whole value however long; a missing file, section or key gives the default.
std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue);
std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key, const std::wstring& defaultValue);

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
// The UTF-16 writer creates a missing file as UTF-16 (with a byte-order mark), so that text
// outside the ANSI code page survives.
bool WriteIniString(const std::wstring& path, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value);

}  // namespace rz::win32
