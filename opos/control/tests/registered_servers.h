#pragma once
#include <string>

#include "child_process.h"

namespace rz::opos::testing {

// regsvr32 of the Wine prefix on a DLL beside this program, e.g. Regsvr32(L"/u /s", L"X.dll").
harness::ChildOutcome Regsvr32(const std::wstring& options, const wchar_t* dll);

// The control (RZPOSPrinterCO.dll) and the service object (RZPOSPrinterSO.dll) registered
// with regsvr32 for the lifetime of the object. Registration is shared by every process of
// the prefix: tests that use it run one at a time (ctest RESOURCE_LOCK so_registration).
class RegisteredServers {
 public:
  RegisteredServers();
  ~RegisteredServers();
  RegisteredServers(const RegisteredServers&) = delete;
  RegisteredServers& operator=(const RegisteredServers&) = delete;

  bool Ok() const { return ok_; }

 private:
  bool ok_ = true;
};

}  // namespace rz::opos::testing
