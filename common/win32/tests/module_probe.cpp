// A DLL for the module-path test: answers the path of a file beside itself.
#include <windows.h>

#include <cwchar>

#include "win32/module_path.h"

extern "C" __declspec(dllexport) int ProbeFileBesideModule(wchar_t* buffer, int size) {
  const std::wstring path = rz::win32::FileBesideThisModule(L"oposdef.ini");
  if (size <= 0 || path.size() >= static_cast<size_t>(size)) return 0;
  wcscpy(buffer, path.c_str());
  return static_cast<int>(path.size());
}
