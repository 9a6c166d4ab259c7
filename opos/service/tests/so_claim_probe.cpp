// so_claim_probe DEVICE TIMEOUT: opens DEVICE through RZPOSPrinterSO.dll beside this
// program with a test control object, claims it with TIMEOUT ms and prints the result of
// the Claim. Exit code 0 when the result was printed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "com/dispatch_call.h"
#include "so_dll.h"
#include "test_control_object.h"

namespace {

long CallLong(IDispatch* object, const wchar_t* name, std::vector<rz::com::Variant> args) {
  rz::com::Variant result;
  if (FAILED(rz::com::InvokeByName(object, name, args, &result)) || result.Type() != VT_I4) return -1;
  return V_I4(&result.Raw());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (FAILED(CoInitialize(nullptr))) return 3;
  int exitCode = 4;
  {
    rz::opos::testing::ServiceObjectDll dll;
    auto object = dll.Create();
    auto* control = new rz::opos::testing::TestControlObject;
    if (object) {
      const std::string device = argv[1];
      std::vector<rz::com::Variant> open;
      open.emplace_back(std::wstring_view(L"POSPrinter"));
      open.emplace_back(std::wstring(device.begin(), device.end()));
      open.emplace_back(static_cast<IDispatch*>(control));
      const long opened = CallLong(object.Get(), L"OpenService", std::move(open));
      std::vector<rz::com::Variant> claim;
      claim.emplace_back(std::strtol(argv[2], nullptr, 10));
      const long claimed = opened == 0 ? CallLong(object.Get(), L"Claim", std::move(claim)) : -opened;
      std::printf("%ld\n", claimed);
      exitCode = 0;
    }
    object.Reset();
    control->Release();
  }
  CoUninitialize();
  return exitCode;
}
