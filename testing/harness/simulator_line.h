#pragma once
#include <windows.h>

namespace rz::harness {

// Sets a port that leads to the printer simulator to 38400 baud, 8 data bits, no parity,
// one stop bit, with the given time-outs. False when the port is no serial line.
bool SetSimulatorLine(HANDLE port, const COMMTIMEOUTS& timeouts);

}  // namespace rz::harness
