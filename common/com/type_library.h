#pragma once
#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.h"

namespace rz::com {

// The type library embedded in this module's resources (TYPELIB 1, built by widl).

// Loads it from the module file, without touching the registry.
HRESULT LoadModuleTypeLib(ComPtr<ITypeLib>& out);
// The type info of one interface, dispinterface or coclass of it.
HRESULT LoadModuleTypeInfo(REFGUID guid, ComPtr<ITypeInfo>& out);

// Registers it for this module's path (TypeLib\{libid}\...).
HRESULT RegisterModuleTypeLib();
// Removes a registered type library of this module's bitness (language neutral).
HRESULT UnregisterModuleTypeLib(REFGUID libid, WORD major, WORD minor);

}  // namespace rz::com
