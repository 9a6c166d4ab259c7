#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>

#include "com/com_ptr.h"

namespace rz::opos::testing {

// RZPOSPrinterSO.dll loaded from beside the test program, with its exports.
class ServiceObjectDll {
 public:
  // `path`: a copy of the library elsewhere (its folder is where it finds what lies beside it).
  explicit ServiceObjectDll(const std::wstring& path = Path());
  ~ServiceObjectDll();
  ServiceObjectDll(const ServiceObjectDll&) = delete;
  ServiceObjectDll& operator=(const ServiceObjectDll&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // A new service object through the library's class factory (no registration needed).
  com::ComPtr<IDispatch> Create() const;
  HRESULT CanUnloadNow() const;
  HRESULT RegisterServer() const;

  static std::wstring Path();

 private:
  HMODULE module_ = nullptr;
};

}  // namespace rz::opos::testing
