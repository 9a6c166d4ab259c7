// Exports of RZCashDrawerSO.dll, the in-process server of the CashDrawer service object. It
// exports no DllUnregisterServer.
#include "com/class_factory.h"
#include "com/server.h"
#include "opos/drawer/cash_drawer_dispatch.h"
#include "opos/drawer/drawer_so_ids.h"

namespace {

const rz::com::ClassEntry kClasses[] = {
    {rz::opos::kCashDrawerSoClassId, rz::opos::kCashDrawerSoProgId, L"RZ CashDrawer Service Object", L"Apartment",
     &rz::com::ClassFactory<rz::opos::CashDrawerComObject>::GetClassObject},
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return rz::com::GetClassObject(kClasses, clsid, iid, out);
}
STDAPI DllCanUnloadNow() { return rz::com::CanUnloadNow(); }
STDAPI DllRegisterServer() { return rz::com::RegisterServer(kClasses); }
