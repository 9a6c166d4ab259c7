// Exports of RZPOSPrinterSO.dll, the in-process server of the POSPrinter service object.
#include <olectl.h>

#include "com/class_factory.h"
#include "com/server.h"
#include "opos/service/c_pos_printer_dispatch.h"
#include "opos/service/so_ids.h"

namespace {

const rz::com::ClassEntry kClasses[] = {
    {rz::opos::kPosPrinterSoClassId, rz::opos::kPosPrinterSoProgId, L"RZ POSPrinter Service Object", L"Apartment",
     &rz::com::ClassFactory<rz::opos::PosPrinterComObject>::GetClassObject},
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return rz::com::GetClassObject(kClasses, clsid, iid, out);
}

STDAPI DllCanUnloadNow() { return rz::com::CanUnloadNow(); }

// A registry write that fails makes the registration fail (SELFREG_E_CLASS).
STDAPI DllRegisterServer() { return rz::com::RegisterServer(kClasses); }

STDAPI DllUnregisterServer() { return rz::com::UnregisterServer(kClasses); }
