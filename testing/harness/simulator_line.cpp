/*
 * Reads the port's present state first, so that settings not named here keep their values; a port
 * without such a state is refused unchanged.
 */
#include "simulator_line.h"

namespace rz::harness {

bool SetSimulatorLine(HANDLE port, const COMMTIMEOUTS& timeouts) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) return false;
  dcb.BaudRate = CBR_38400;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  COMMTIMEOUTS copy = timeouts;
  return SetCommState(port, &dcb) && SetCommTimeouts(port, &copy);
}

}  // namespace rz::harness
