// so_claim_probe DEVICE TIMEOUT [enable]: opens DEVICE through RZPOSPrinterSO.dll beside
// this program with a test control object, claims it with TIMEOUT ms and prints the result
// of the Claim; with "enable", a successful Claim is followed by DeviceEnabled = TRUE and its
// ResultCode on a second line. Exit code 0 when the results were printed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "com/dispatch_call.h"
#include "opos/service/property_index.h"
#include "so_dll.h"
#include "test_control_object.h"

namespace {

long CallLong(IDispatch* object, const wchar_t* name, std::vector<rz::com::Variant> args) {
  rz::com::Variant result;
  if (FAILED(rz::com::InvokeByName(object, name, args, &result)) || result.Type() != VT_I4) return -1;
  return V_I4(&result.Raw());
}

// DeviceEnabled = TRUE through SetPropertyNumber, then the ResultCode it left.
long Enable(IDispatch* object) {
  std::vector<rz::com::Variant> set;
  set.emplace_back(static_cast<long>(rz::opos::PIDX_DeviceEnabled));
  set.emplace_back(1L);
  rz::com::Variant ignored;
  if (FAILED(rz::com::InvokeByName(object, L"SetPropertyNumber", set, &ignored))) return -1;
  std::vector<rz::com::Variant> get;
  get.emplace_back(static_cast<long>(rz::opos::PIDX_ResultCode));
  return CallLong(object, L"GetPropertyNumber", std::move(get));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "enable")) return 2;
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
      if (argc == 4 && claimed == 0) std::printf("%ld\n", Enable(object.Get()));
      exitCode = 0;
    }
    object.Reset();
    control->Release();
  }
  CoUninitialize();
  return exitCode;
}
