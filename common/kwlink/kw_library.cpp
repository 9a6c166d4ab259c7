/*
 * Finds KwLink32, loads it by full path and fills a table of function pointers from its exports.
 * Load keeps module_ and functions_ in step: after it returns, either both are set or both are
 * empty. Pointers copied out of Functions() must not be called after Unload.
 */
#include "kwlink/kw_library.h"

#include "win32/module_path.h"

namespace rz::kwlink {
namespace {

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& slot) {
  // The cast takes its type from the slot, so the compiler cannot notice a signature that differs
  // from the export's.
  slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return slot != nullptr;
}

std::wstring SystemDirectoryPath() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small; in
  // both cases the buffer holds no usable path.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(folder, length) + L"\\" + kLibraryFileName;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::wstring KwLibraryPath() {
  const std::wstring beside = win32::FileBesideThisModule(kLibraryFileName);
  if (!beside.empty() && FileExists(beside)) return beside;
  return SystemDirectoryPath();
}

bool BindKwFunctions(HMODULE module, KwFunctions& f) {
  // The chain stops at the first missing name with earlier slots already filled, which is why the
  // table is reset below.
  const bool all = Bind(module, "KwStartup", f.KwStartup) && Bind(module, "KwCleanup", f.KwCleanup) &&
                   Bind(module, "KwOpenPort", f.KwOpenPort) && Bind(module, "KwClosePort", f.KwClosePort) &&
                   Bind(module, "KwReadPort", f.KwReadPort) && Bind(module, "KwRecvPort", f.KwRecvPort) &&
                   Bind(module, "KwWritePort", f.KwWritePort) && Bind(module, "KwOpenStatus", f.KwOpenStatus) &&
                   Bind(module, "KwCloseStatus", f.KwCloseStatus) && Bind(module, "KwGetStatus", f.KwGetStatus) &&
                   Bind(module, "KwGetDeviceID", f.KwGetDeviceID) && Bind(module, "KwOpenSearch", f.KwOpenSearch) &&
                   Bind(module, "KwCloseSearch", f.KwCloseSearch) && Bind(module, "KwSendSearch", f.KwSendSearch) &&
                   Bind(module, "KwGetError", f.KwGetError) && Bind(module, "KwSendCancel", f.KwSendCancel) &&
                   Bind(module, "KwSetUseICMP", f.KwSetUseICMP) && Bind(module, "KwSendICMP", f.KwSendICMP);
  if (!all) f = KwFunctions{};
  return all;
}

KwLibrary::LoadResult KwLibrary::Load() {
  // A repeated Load adds no reference, so one Unload balances any number of calls.
  if (module_ != nullptr) return LoadResult::kLoaded;
  const std::wstring path = KwLibraryPath();
  // With this flag and a full path, the library's own dependencies are looked for first in its
  // folder instead of the program's.
  module_ = path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module_ == nullptr) {
    error_ = path.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
    return LoadResult::kNotLoadable;
  }
  if (!BindKwFunctions(module_, functions_)) {
    error_ = ERROR_PROC_NOT_FOUND;
    FreeLibrary(module_);
    module_ = nullptr;
    return LoadResult::kIncomplete;
  }
  return LoadResult::kLoaded;
}

bool KwLibrary::Unload() {
  if (module_ == nullptr) return true;
  const bool freed = FreeLibrary(module_) != FALSE;
  // Cleared even when FreeLibrary fails, so the destructor does not free the same handle again.
  module_ = nullptr;
  functions_ = KwFunctions{};
  return freed;
}

}  // namespace rz::kwlink
