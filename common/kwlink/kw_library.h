#pragma once
// Loading and binding KwLink32.
#include <windows.h>

#include <string>

#include "kwlink/kw_link_api.h"

namespace rz::kwlink {

inline constexpr wchar_t kLibraryFileName[] = L"KwLink32.dll";

// Where KwLink32 is loaded from: beside the module (program or DLL) that holds this code when
// it is there, else the system directory. Never by the search order, which would take a copy
// from the current directory or PATH.
std::wstring KwLibraryPath();

// Looks up all 18 entry points; false (and `functions` cleared) at the first one missing.
bool BindKwFunctions(HMODULE module, KwFunctions& functions);

// One use of the library: loaded by full path and bound, or not loaded at all.
class KwLibrary {
 public:
  enum class LoadResult { kLoaded, kNotLoadable, kIncomplete };

  KwLibrary() = default;
  ~KwLibrary() { Unload(); }
  KwLibrary(const KwLibrary&) = delete;
  KwLibrary& operator=(const KwLibrary&) = delete;

  // Loads from KwLibraryPath() and binds all 18 entry points; an incomplete library is freed
  // again. kLoaded when it is (or was already) loaded.
  LoadResult Load();
  // Frees this use of the library; false when FreeLibrary failed.
  bool Unload();

  bool IsLoaded() const { return module_ != nullptr; }
  HMODULE Module() const { return module_; }
  const KwFunctions& Functions() const { return functions_; }
  // The system error of the last failed load.
  DWORD LastError() const { return error_; }

 private:
  HMODULE module_ = nullptr;
  KwFunctions functions_;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace rz::kwlink
