#pragma once
#include <windows.h>

#include <string>

#include "com/server.h"

namespace rz::com {

// The registry entries of one in-process class, under HKEY_CLASSES_ROOT (the 64-bit view for
// an x86_64 module, the 32-bit view for an i686 one):
//   CLSID\{clsid}                 (default) description
//   CLSID\{clsid}\InprocServer32  (default) module path, ThreadingModel
//   CLSID\{clsid}\ProgID          (default) ProgID
//   <ProgID>                      (default) description
//   <ProgID>\CLSID                (default) {clsid}
// (the last three only for a class with a ProgID).
// Both return ERROR_SUCCESS or the first Win32 error.
LONG WriteClassKeys(const ClassEntry& entry, const std::wstring& modulePath);
// Removes exactly those keys. A key that has gained subkeys of others stays, and so does a
// ProgID that now names another class.
LONG RemoveClassKeys(const ClassEntry& entry);

// One REG_SZ value under HKEY_CLASSES_ROOT (valueName null: the default value); the key is
// created when missing.
LONG WriteClassesText(const std::wstring& path, const wchar_t* valueName, const std::wstring& text);
// Deletes one key (without subkeys) under HKEY_CLASSES_ROOT; a missing key is no failure.
LONG DeleteClassesKey(const std::wstring& path);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
std::wstring GuidText(REFGUID guid);

}  // namespace rz::com
