/*
 * Loads the service object library into the test process and reaches it through its exported
 * functions alone. The module handle taken in the constructor serves the later calls: Create,
 * CanUnloadNow and RegisterServer look up their export anew each time and report a missing one as
 * an empty pointer or E_FAIL.
 */
#include "so_dll.h"

#include "opos/service/so_ids.h"

namespace rz::opos::testing {
namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::wstring ServiceObjectDll::Path() {
  std::wstring path(MAX_PATH * 4, L'\0');
  // The call returns the length without the terminator, so the resize cuts the buffer down to the
  // actual text.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"RZPOSPrinterSO.dll";
}

ServiceObjectDll::ServiceObjectDll(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {}

// Objects from Create run code inside this module, so they must be released before it is unloaded
// here.
ServiceObjectDll::~ServiceObjectDll() {
  if (module_ != nullptr) FreeLibrary(module_);
}

com::ComPtr<IDispatch> ServiceObjectDll::Create() const {
  using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = Export<GetClassObjectFn>(module_, "DllGetClassObject");
  com::ComPtr<IClassFactory> factory;
  com::ComPtr<IDispatch> object;
  if (getClassObject == nullptr ||
      FAILED(getClassObject(kPosPrinterSoClassId, IID_IClassFactory, factory.OutVoid()))) {
    return object;
  }
  factory->CreateInstance(nullptr, IID_IDispatch, object.OutVoid());
  return object;
}

HRESULT ServiceObjectDll::CanUnloadNow() const {
  auto canUnload = Export<HRESULT(STDAPICALLTYPE*)()>(module_, "DllCanUnloadNow");
  return canUnload == nullptr ? E_FAIL : canUnload();
}

HRESULT ServiceObjectDll::RegisterServer() const {
  auto registerServer = Export<HRESULT(STDAPICALLTYPE*)()>(module_, "DllRegisterServer");
  return registerServer == nullptr ? E_FAIL : registerServer();
}

}  // namespace rz::opos::testing
