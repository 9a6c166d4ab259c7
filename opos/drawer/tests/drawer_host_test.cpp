// A C++ host plays the CashDrawer control object: the registered service object is created by
// its ProgID and called by name, with the names and argument shapes of the common control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/dispatch_call.h"
#include "com/variant.h"
#include "drawer_fixture.h"
#include "pump.h"
#include "registered_servers.h"
#include "simulated_port_lines.h"
#include "win32/registry.h"

namespace rz::opos::testing {
namespace {

constexpr wchar_t kProgId[] = L"OPOS.CASHDRAWER.SO.PX.RZDSO.1";

// The names the control binds, in its order, each with the older name it falls back to.
struct Binding {
  const wchar_t* name;
  // Null where no older name exists; a failed lookup of `name` is then final.
  const wchar_t* fallback;
};
// The position in this table is the number Call() takes: 1 is GetPropertyNumber, 5 OpenService, 7
// ClaimDevice, 11 OpenDrawer. Inserting or reordering entries shifts the numbers used in the test.
constexpr Binding kBindings[] = {
    {L"COFreezeEvents", nullptr},     {L"GetPropertyNumber", nullptr},  {L"SetPropertyNumber", nullptr},
    {L"GetPropertyString", nullptr},  {L"SetPropertyString", nullptr},  {L"OpenService", nullptr},
    {L"CheckHealth", nullptr},        {L"ClaimDevice", L"Claim"},       {L"CloseService", L"Close"},
    {L"DirectIO", nullptr},           {L"ReleaseDevice", L"Release"},   {L"OpenDrawer", nullptr},
    {L"WaitForDrawerClose", nullptr}, {L"ResetStatistics", nullptr},    {L"RetrieveStatistics", nullptr},
    {L"UpdateStatistics", nullptr},   {L"CompareFirmwareVersion", nullptr}, {L"UpdateFirmware", nullptr},
};

// The registered server for the test; it has no unregister entry, so its keys are removed here.
class RegisteredDrawer {
 public:
  // A constructor cannot fail the test, so the outcome is kept for Ok(): regsvr32 must have
  // finished and have exited with 0.
  RegisteredDrawer() {
    const harness::ChildOutcome outcome = Regsvr32(L"/s", L"RZCashDrawerSO.dll");
    ok_ = outcome.finished && outcome.exitCode == 0;
  }
  // The class id is looked up through the ProgID, so the CLSID tree is removed first and the
  // ProgID key last; reversed, the lookup would find nothing and the CLSID tree would stay.
  ~RegisteredDrawer() {
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(kProgId, &clsid))) {
      wchar_t text[64] = {};
      StringFromGUID2(clsid, text, 64);
      RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + text).c_str());
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class DrawerHostTest : public DrawerOnSimulatorTest {
 protected:
  // One name per lookup, locale 0x800, in the control's order.
  bool Bind() {
    for (const Binding& binding : kBindings) {
      DISPID id = DISPID_UNKNOWN;
      LPOLESTR name = const_cast<LPOLESTR>(binding.name);
      // A failed lookup with no fallback skips the inner block and is caught below by the id still
      // being DISPID_UNKNOWN. With a fallback, the second lookup alone decides.
      if (FAILED(so->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &id)) && binding.fallback != nullptr) {
        name = const_cast<LPOLESTR>(binding.fallback);
        if (FAILED(so->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &id))) return false;
      } else if (id == DISPID_UNKNOWN) {
        return false;
      }
      // Exactly one id is stored per table row, whichever name matched, which keeps `ids` parallel
      // to kBindings.
      ids.push_back(id);
    }
    return true;
  }
  // Negative answers mark trouble in the call itself: -1 when the invocation failed, -2 when it
  // returned something other than a VT_I4. OPOS result codes are not negative, so the two cannot
  // be confused with them. Bind() must have filled `ids` first.
  long Call(std::size_t binding, std::vector<com::Variant> args = {}) {
    com::Variant result;
    if (FAILED(com::InvokeMethod(so.Get(), ids[binding], args, &result))) return -1;
    return result.Type() == VT_I4 ? V_I4(&result.Raw()) : -2;
  }

  com::ComPtr<IDispatch> so;
  std::vector<DISPID> ids;
};

std::vector<com::Variant> Args(long a) {
  std::vector<com::Variant> args;
  args.emplace_back(a);
  return args;
}

// Takes the path of a real host: register the server, create the object by ProgID, bind the names,
// then open, claim, enable and pulse purely through IDispatch. `registered` is declared first, so
// the keys are removed after the other locals are gone.
TEST_F(DrawerHostTest, ACommonControlsBindingsOpenClaimEnableAndPulse) {
  RegisteredDrawer registered;
  ASSERT_TRUE(registered.Ok());
  drawerKey = std::make_unique<DrawerEntryKey>(
      "RZ240SER", std::vector<std::pair<std::string, std::string>>{
                      {"Port", sim.PortName()}, {"Protocol", "115200,N,8,1,x"}, {"ID", id_}, {"CapStatus", "F"}});
  harness::SimulatedPortLines lines(sim.PortName(), sim.ControlPort());
  ASSERT_TRUE(lines.Ok());

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(kProgId, &clsid), S_OK);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(so.Out())),
            S_OK);
  ASSERT_TRUE(Bind());
  EXPECT_EQ(ids.size(), 18u);

  std::vector<com::Variant> open;
  open.emplace_back(std::wstring_view(L"CashDrawer"));
  // Widening character by character is enough because the name is made of ASCII letters, digits
  // and an underscore.
  open.emplace_back(std::wstring_view(std::wstring(drawerKey->DeviceName().begin(), drawerKey->DeviceName().end())));
  open.emplace_back(static_cast<IDispatch*>(control));
  ASSERT_EQ(Call(5, std::move(open)), 0);
  // The version packs as major * 1000000 + minor * 1000 + build: 1 * 1000000 + 13 * 1000 + 1 =
  // 1013001.
  EXPECT_EQ(Call(1, Args(8)), 1013001) << "ServiceObjectVersion 1.13.1";
  EXPECT_EQ(Call(7, Args(1000)), 0) << "Claim";
  std::vector<com::Variant> enable;
  // Property index first, then the value: index 3 is DeviceEnabled. The put has no useful answer,
  // so index 6, ResultCode, is read afterwards.
  enable.emplace_back(3L);
  enable.emplace_back(1L);
  Call(2, std::move(enable));
  ASSERT_EQ(Call(1, Args(6)), 0) << "DeviceEnabled";
  EXPECT_EQ(Call(11), 0) << "OpenDrawer";
  // OpenDrawer may return before the simulator has recorded the pulse, so its last command is
  // polled while messages are pumped.
  ASSERT_TRUE(harness::PumpUntil([&] { return sim.Query("last-command").rfind("ESC p", 0) == 0; }, kWaitMs));

  std::vector<com::Variant> freeze;
  freeze.push_back(com::Variant::Bool(true));
  Call(0, std::move(freeze));
  std::vector<com::Variant> reset;
  reset.emplace_back(std::wstring_view(L""));
  EXPECT_EQ(Call(13, std::move(reset)), OPOS_E_ILLEGAL) << "ResetStatistics takes its text by value";
  BSTR statistics = SysAllocString(L"");
  std::vector<com::Variant> retrieve;
  // This argument goes by reference, unlike the one for ResetStatistics; the test keeps the BSTR
  // and frees it after the call.
  retrieve.push_back(com::Variant::Ref(&statistics));
  EXPECT_EQ(Call(14, std::move(retrieve)), OPOS_E_ILLEGAL);
  SysFreeString(statistics);
  EXPECT_EQ(Call(8), 0) << "Close";
  // The fixture would hold this reference past the end of the test body. Dropping it here lets COM
  // unload the DLL before `registered` removes the keys.
  so.Reset();
  CoFreeUnusedLibraries();
}

}  // namespace
}  // namespace rz::opos::testing
