#pragma once
#include "com/dispatch_table.h"

namespace rz::opos {

// The member table of CPOSPrinterCtrl: every entry of its dispinterface in the type library.
com::DispatchTable PosPrinterCtrlMembers();

}  // namespace rz::opos
