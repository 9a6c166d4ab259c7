/*
 * Swaps the file name in the running program's own path for the given one.
 */
#include "beside_program.h"

#include <windows.h>

namespace rz::harness {

std::wstring BesideProgram(const std::wstring& fileName) {
  std::wstring path(MAX_PATH * 4, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  // The + 1 keeps the separator; if the path is empty because the call failed, npos + 1 wraps to 0
  // and fileName is returned alone.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + fileName;
}

}  // namespace rz::harness
