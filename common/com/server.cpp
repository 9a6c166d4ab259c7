/*
 * Carries out the four exports of an in-process COM server over a class table. Lookup is a linear
 * search in which the first matching CLSID wins, and registration hands each entry to the registry
 * functions in table order.
 */
#include "com/server.h"

#include <olectl.h>

#include <string>

#include "com/module.h"
#include "com/registration.h"

namespace rz::com {

HRESULT GetClassObject(ClassTable classes, REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (const ClassEntry& entry : classes) {
    if (IsEqualCLSID(entry.clsid, clsid)) return entry.getClassObject(iid, out);
  }
  // The out pointer was nulled before the search, so an unknown class leaves the caller no stale
  // pointer.
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CanUnloadNow() { return Module::Current().CanUnload() ? S_OK : S_FALSE; }

HRESULT RegisterServer(ClassTable classes) {
  const std::wstring path = Module::Current().Path();
  if (path.empty()) return SELFREG_E_CLASS;  // GetModuleFileNameW's error stays in GetLastError
  for (const ClassEntry& entry : classes) {
    if (LONG error = WriteClassKeys(entry, path); error != ERROR_SUCCESS) {
      // Entries before the failing one stay registered.
      SetLastError(static_cast<DWORD>(error));
      return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

HRESULT UnregisterServer(ClassTable classes) {
  LONG first = ERROR_SUCCESS;
  for (const ClassEntry& entry : classes) {
    LONG error = RemoveClassKeys(entry);
    if (first == ERROR_SUCCESS) first = error;
  }
  if (first == ERROR_SUCCESS) return S_OK;
  // Set after the loop, so no later registry call can overwrite it.
  SetLastError(static_cast<DWORD>(first));
  return SELFREG_E_CLASS;
}

}  // namespace rz::com
