/*
 * Finds the file of the module that holds a given address and builds paths beside it. The lookup
 * for this library's own module uses the address of ModuleAnchor, and the ANSI variant converts
 * only the finished UTF-16 path.
 */
#include "win32/module_path.h"

#include <windows.h>

#include "win32/text.h"

namespace rz::win32 {
namespace {

// An address inside this module, wherever the library is linked.
void ModuleAnchor() {}

}  // namespace

std::wstring ModuleFileOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD got = GetModuleFileNameW(module, path.data(), size);
    if (got == 0) return {};
    // A cut path returns the full buffer size, so only a smaller count is complete. The buffer
    // doubles from 260, and 33280 is the last size tried.
    if (got < size) {
      path.resize(got);
      return path;
    }
    if (size >= 32768) return {};
    path.resize(size * 2);
  }
}

std::wstring ReplaceFileName(const std::wstring& modulePath, const std::wstring& fileName) {
  const size_t slash = modulePath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return fileName;
  return modulePath.substr(0, slash + 1) + fileName;
}

std::wstring FileBesideThisModule(const std::wstring& fileName) {
  const std::wstring module = ModuleFileOf(reinterpret_cast<const void*>(&ModuleAnchor));
  // Stops here because ReplaceFileName would turn an empty module path into a bare relative name.
  return module.empty() ? std::wstring() : ReplaceFileName(module, fileName);
}

std::string FileBesideThisModuleAnsi(const std::string& fileName) {
  return Utf16ToAnsi(FileBesideThisModule(AnsiToUtf16(fileName)));
}

}  // namespace rz::win32
