// Loads KwLink32 through the binding after making `folder` (the argument) the current
// directory and the front of PATH, and prints what happened:
// "loaded <path>", "not-loadable" or "incomplete", then " resident" when a KwLink32.dll is
// still in the process.
#include <windows.h>

#include <cstdio>
#include <string>

#include "kwlink/kw_library.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  SetCurrentDirectoryW(argv[1]);
  wchar_t path[8192];
  const DWORD length = GetEnvironmentVariableW(L"PATH", path, 8192);
  const std::wstring newPath = std::wstring(argv[1]) + L";" + (length < 8192 ? std::wstring(path, length) : L"");
  SetEnvironmentVariableW(L"PATH", newPath.c_str());

  rz::kwlink::KwLibrary library;
  const auto result = library.Load();
  switch (result) {
    case rz::kwlink::KwLibrary::LoadResult::kLoaded: std::printf("loaded %ls", rz::kwlink::KwLibraryPath().c_str()); break;
    case rz::kwlink::KwLibrary::LoadResult::kNotLoadable: std::printf("not-loadable"); break;
    case rz::kwlink::KwLibrary::LoadResult::kIncomplete: std::printf("incomplete"); break;
  }
  if (GetModuleHandleW(L"KwLink32.dll") != nullptr) std::printf(" resident");
  std::printf("\n");
  return 0;
}
