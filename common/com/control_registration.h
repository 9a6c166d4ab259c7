#pragma once
#include <windows.h>

#include <span>

#include "com/server.h"

namespace rz::com {

// The type library of a control module (embedded as TYPELIB 1).
struct TypeLibEntry {
  const GUID& libid;
  WORD major;
  WORD minor;
};

// One ActiveX control class of a module.
struct ControlEntry {
  ClassEntry entry;      // class id, ProgID, description (the type name), threading model
  DWORD miscStatus;      // OLEMISC_* flags
  UINT toolboxBitmapId;  // bitmap resource of the container's toolbox
};

// DllGetClassObject of a control module.
HRESULT GetControlClassObject(std::span<const ControlEntry> controls, REFCLSID clsid, REFIID iid, void** out);

// DllRegisterServer of a control module: registers the type library from the module's own
// resources (failure: SELFREG_E_TYPELIB), then each control with what control containers
// look for (failure: SELFREG_E_CLASS). Besides the keys of an in-process class (see
// registration.h), under CLSID\{clsid}:
//   Control                 (key)
//   MiscStatus              (default) "0";  MiscStatus\1 (default) the OLEMISC flags in decimal
//   TypeLib                 (default) {libid}
//   Version                 (default) "<major>.<minor>" of the type library
//   ToolboxBitmap32         (default) "<module path>, <bitmap id>"
// Steps done before a failure stay.
HRESULT RegisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls);
// DllUnregisterServer: removes the type library registration and every control's keys. A
// failing step does not stop the next one, so a half-registered module can still be removed;
// the result is the first failure (SELFREG_E_TYPELIB, then SELFREG_E_CLASS), else S_OK.
HRESULT UnregisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls);

}  // namespace rz::com

// Defines the four exports of a control module from its type library and control table.
#define RZ_CONTROL_SERVER_EXPORTS(typeLib, controlTable)                                      \
  STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {                         \
    return rz::com::GetControlClassObject(controlTable, clsid, iid, out);                     \
  }                                                                                           \
  STDAPI DllCanUnloadNow() { return rz::com::CanUnloadNow(); }                                \
  STDAPI DllRegisterServer() { return rz::com::RegisterControlServer(typeLib, controlTable); } \
  STDAPI DllUnregisterServer() { return rz::com::UnregisterControlServer(typeLib, controlTable); }
