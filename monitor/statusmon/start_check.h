#pragma once
#include <windows.h>

namespace rz::monitor {
class SharedStatusBlock;
}

namespace rz::zenqstm {

// Whether a printer with the driver can be found (EnumPrinters level 2), retried while the
// enumeration fails; false after the message the user is shown.
bool FindDriverPrinter(HWND owner);

// The start check: when the default printer with the driver can report its status and no job
// prints, the wake-up job is printed so that the language monitor reads the printer's status.
struct StartCheckOutcome {
  int result = 0;  // 0 done, 1 stopped (the window stays hidden), 2 the program ends
  bool wakeUpPrinted = false;
};
StartCheckOutcome RunStartCheck(HWND owner, monitor::SharedStatusBlock& block);

}  // namespace rz::zenqstm
