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

RZ_COM_SERVER_EXPORTS(kClasses)
