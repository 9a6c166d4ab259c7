#pragma once
#include <windows.h>
#include <unknwn.h>

#include <span>

namespace rz::com {

// One COM class of a server module.
struct ClassEntry {
  const CLSID& clsid;
  const wchar_t* progId;          // e.g. L"OPOS.POSPRINTER.SO.PX.RZ.1"; null: none
  const wchar_t* description;     // default value of the class and ProgID keys
  const wchar_t* threadingModel;  // e.g. L"Apartment"
  HRESULT (*getClassObject)(REFIID iid, void** out);  // e.g. &ClassFactory<T>::GetClassObject
};

using ClassTable = std::span<const ClassEntry>;

// The bodies of a server's exports:
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** p) { return rz::com::GetClassObject(kClasses, c, i, p); }
// DllGetClassObject: the class object of the matching class, or CLASS_E_CLASSNOTAVAILABLE.
HRESULT GetClassObject(ClassTable classes, REFCLSID clsid, REFIID iid, void** out);
// DllCanUnloadNow: S_OK only when no object and no lock of the module is alive.
HRESULT CanUnloadNow();
// DllRegisterServer: writes every class (see registration.h) with this module's path.
// S_OK, or SELFREG_E_CLASS at the first failure, with the Win32 error left in GetLastError.
HRESULT RegisterServer(ClassTable classes);
// DllUnregisterServer: removes what RegisterServer wrote; keys already gone are no failure.
// S_OK, or SELFREG_E_CLASS when a key could not be removed (the others are still tried).
HRESULT UnregisterServer(ClassTable classes);

}  // namespace rz::com

// Defines the four exports of an in-process server from its class table.
#define RZ_COM_SERVER_EXPORTS(classTable)                                         \
  STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {             \
    return rz::com::GetClassObject(classTable, clsid, iid, out);                  \
  }                                                                               \
  STDAPI DllCanUnloadNow() { return rz::com::CanUnloadNow(); }                    \
  STDAPI DllRegisterServer() { return rz::com::RegisterServer(classTable); }      \
  STDAPI DllUnregisterServer() { return rz::com::UnregisterServer(classTable); }
