/*
 * Loads, registers and unregisters the type library held in the module's own file.
 * LoadModuleTypeInfo and RegisterModuleTypeLib both start with LoadModuleTypeLib and pass its
 * failure on unchanged.
 */
#include "com/type_library.h"

#include <oleauto.h>

#include <string>

#include "com/module.h"

namespace rz::com {

HRESULT LoadModuleTypeLib(ComPtr<ITypeLib>& out) {
  const std::wstring path = Module::Current().Path();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, out.Out());
}

HRESULT LoadModuleTypeInfo(REFGUID guid, ComPtr<ITypeInfo>& out) {
  ComPtr<ITypeLib> library;
  HRESULT result = LoadModuleTypeLib(library);
  if (FAILED(result)) return result;
  return library->GetTypeInfoOfGuid(guid, out.Out());
}

HRESULT RegisterModuleTypeLib() {
  ComPtr<ITypeLib> library;
  HRESULT result = LoadModuleTypeLib(library);
  if (FAILED(result)) return result;
  std::wstring path = Module::Current().Path();
  // RegisterTypeLib takes a non-const path, hence the local string and data().
  return RegisterTypeLib(library.Get(), path.data(), nullptr);
}

HRESULT UnregisterModuleTypeLib(REFGUID libid, WORD major, WORD minor) {
  // Pointers of 8 bytes select SYS_WIN64, those of 4 bytes SYS_WIN32.
  constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  return UnRegisterTypeLib(libid, major, minor, LANG_NEUTRAL, kSysKind);
}

}  // namespace rz::com
