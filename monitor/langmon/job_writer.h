#pragma once
#include <windows.h>

#include "monitor_port.h"

namespace rz::zenqlm {

// Writes at most one piece of job data through the port monitor, after the status the job
// needs. `written` may stay 0 (the spooler then calls again). Returns the port monitor's
// result, or TRUE when nothing was handed to it.
BOOL WriteJobPiece(PortContext& port, const BYTE* data, DWORD size, DWORD* written);

}  // namespace rz::zenqlm
