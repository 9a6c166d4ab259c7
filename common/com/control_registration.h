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

// DllGetClassObject of a control module: its controls and its other classes (property pages).
HRESULT GetControlClassObject(std::span<const ControlEntry> controls, ClassTable classes, REFCLSID clsid, REFIID iid,
                              void** out);

// DllRegisterServer of a control module: registers the type library from the module's own
// resources (failure: SELFREG_E_TYPELIB), then each control with what control containers
// look for (failure: SELFREG_E_CLASS). Besides the keys of an in-process class (see
// registration.h), under CLSID\{clsid}:
//   Control                 (key)
//   MiscStatus              (default) "0";  MiscStatus\1 (default) the OLEMISC flags in decimal
//   TypeLib                 (default) {libid}
//   Version                 (default) "<major>.<minor>" of the type library
//   ToolboxBitmap32         (default) "<module path>, <bitmap id>"
// The other classes (property pages) get the keys of an in-process class (a null ProgID
// writes none). Steps done before a failure stay.
HRESULT RegisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls,
                              ClassTable classes);
// DllUnregisterServer: removes the type library registration, every control's keys and the
// other classes' keys, stopping at the first failing step and returning its code
// (SELFREG_E_TYPELIB, then SELFREG_E_CLASS); the steps after it are left. Else S_OK.
HRESULT UnregisterControlServer(const TypeLibEntry& library, std::span<const ControlEntry> controls,
                                ClassTable classes);

}  // namespace rz::com

// Defines the four exports of a control module from its type library, its control table and
// the table of its other classes.
#define RZ_CONTROL_SERVER_EXPORTS(typeLib, controlTable, classTable)                    \
  STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {                   \
    return rz::com::GetControlClassObject(controlTable, classTable, clsid, iid, out);   \
  }                                                                                     \
  STDAPI DllCanUnloadNow() { return rz::com::CanUnloadNow(); }                          \
  STDAPI DllRegisterServer() {                                                          \
    return rz::com::RegisterControlServer(typeLib, controlTable, classTable);           \
  }                                                                                     \
  STDAPI DllUnregisterServer() {                                                        \
    return rz::com::UnregisterControlServer(typeLib, controlTable, classTable);         \
  }
