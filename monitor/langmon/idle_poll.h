#pragma once
#include <windows.h>

#include "monitor_port.h"

namespace rz::zenqlm {

// The caller holds the job lock, the port lock and the spooler-call lock; `printer` is the
// watcher's handle of the port's printer.

// PollPrinterStatus: asks the idle printer for its real-time status (DLE EOT 1 to 4) and
// reflects it in the queue and the block.
void PollPrinterStatus(PortContext& port, HANDLE printer);

// A cancel request for this port: cleared; the port's last job is deleted when the block names it.
void CheckIdleCancel(PortContext& port, HANDLE printer);

}  // namespace rz::zenqlm
