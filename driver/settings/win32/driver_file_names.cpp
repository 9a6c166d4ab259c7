/*
 * Derives package file names by string work alone, without looking at the disk.
 */
#include "driver_file_names.h"

namespace rz::driver::win32 {
namespace {

// A colon counts as a separator, so "C:VELD.DAT" starts at 2.
size_t FileNameStart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

// A shorter name runs into its extension: "AB.DLL" gives "AB.D".
std::wstring FirstFourOfName(const std::wstring& path) {
  return path.substr(FileNameStart(path), 4);
}

}  // namespace

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, FileNameStart(path));
}

std::wstring ResourceLibraryPath(const std::wstring& besideFile, const std::wstring& namedAfter) {
  return FolderOf(besideFile) + FirstFourOfName(namedAfter) + L"URES.DLL";
}

std::wstring DriverIniPath(const std::wstring& module) {
  return FolderOf(module) + FirstFourOfName(module) + L".INI";
}

}  // namespace rz::driver::win32
