#pragma once
// The four checks of the test page: one fixed command each.
#include "printer_io.h"

namespace rz::utility {

enum class PrinterTest { HeadPattern, Buzzer, Cutter, Drawer };

// The command of a check, behind the error-auto prefix when the switch is on; `drawerOne`
// chooses drawer 1 or 2 for the drawer kick.
Bytes PrinterTestCommand(PrinterTest test, bool errorAuto, bool drawerOne);

}  // namespace rz::utility
