#pragma once
// Names of the driver package's files that are found beside a driver file.
#include <string>

namespace rz::driver::win32 {

// The folder part of `path`, with its trailing backslash ("" when there is none).
std::wstring FolderOf(const std::wstring& path);

// The resource library: the first four characters of `namedAfter`'s file name followed by
// "URES.DLL", in the folder of `besideFile`.
std::wstring ResourceLibraryPath(const std::wstring& besideFile, const std::wstring& namedAfter);

// The driver INI file: the first four characters of `module`'s file name followed by ".INI",
// in the module's folder (VELDUI.DLL: VELD.INI).
std::wstring DriverIniPath(const std::wstring& module);

}  // namespace rz::driver::win32
