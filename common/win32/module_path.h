#pragma once
#include <string>

namespace rz::win32 {

// Full path of the module (EXE or DLL) that contains `address`; empty when unknown.
std::wstring ModuleFileOf(const void* address);

// Path of `fileName` in the folder of the module that contains this library's code, e.g.
// "oposdef.ini" beside the DLL the library is linked into.
std::wstring FileBesideThisModule(const std::wstring& fileName);
// The same in the ANSI code page. The folder is split off in UTF-16, so trail bytes of
// double-byte characters are never taken for a backslash.
std::string FileBesideThisModuleAnsi(const std::string& fileName);

// `modulePath` with its file name replaced by `fileName`.
std::wstring ReplaceFileName(const std::wstring& modulePath, const std::wstring& fileName);

}  // namespace rz::win32
