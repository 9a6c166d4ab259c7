// Exports of RZPOSPrinterCO.dll, the ActiveX control of the OPOS POSPrinter control object.
#include <olectl.h>

#include "com/class_factory.h"
#include "com/control_registration.h"
#include "opos/control/control_ids.h"
#include "opos/control/pos_printer_ctrl.h"
#include "opos/control/pos_printer_prop_page.h"
#include "opos/control/resource_ids.h"

namespace {

const rz::com::TypeLibEntry kTypeLib = {LIBID_RZPOSPrinterLib, rz::opos::kControlTypeLibMajor,
                                        rz::opos::kControlTypeLibMinor};

const rz::com::ControlEntry kControls[] = {
    {{CLSID_RZPOSPrinter, rz::opos::kPosPrinterControlProgId, L"RZ POSPrinter Control", L"Apartment",
      &rz::com::ClassFactory<rz::opos::CPOSPrinterCtrl>::GetClassObject},
     rz::opos::kControlMiscStatus,
     IDB_CONTROL_TOOLBOX},
};

// The control's property page; registered by class id only.
const rz::com::ClassEntry kClasses[] = {
    {rz::opos::kPropertyPageClassId, nullptr, L"RZ POSPrinter Property Page", L"Apartment",
     &rz::com::ClassFactory<rz::opos::CPOSPrinterPropPage>::GetClassObject},
};

}  // namespace

RZ_CONTROL_SERVER_EXPORTS(kTypeLib, kControls, kClasses)
