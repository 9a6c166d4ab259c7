#pragma once
#include <windows.h>

#include "monitor_port.h"

namespace rz::zenqlm {

// Control codes passed to the port monitor's GetPrinterDataFromPort.
inline constexpr DWORD kIoctlSerialGetTimeouts = 0x1B0020;
inline constexpr DWORD kIoctlSerialSetTimeouts = 0x1B001C;
inline constexpr DWORD kIoctlIeee1284GetMode = 0x160014;
inline constexpr DWORD kIoctlIeee1284Negotiate = 0x160018;

// Size of the MONITOR2 table this system fills and copies: up to SendRecvBidiDataFromPort.
inline constexpr DWORD kMonitor2Size = offsetof(MONITOR2, pfnSendRecvBidiDataFromPort) + sizeof(void*);

// True when the port monitor's table has every entry the monitor passes calls to.
bool HasPassThroughEntries(const MONITOR2& below);
// Copies the port monitor's table (as much of it as it declares, the rest null).
void CopyBelowTable(const MONITOR2& from, MONITOR2& to);

// The calls below are made by a caller that holds the port lock.

// Changes one serial time-out of a COM or LPT port for the life of the scope (other ports: nothing).
class SerialTimeoutChange {
 public:
  SerialTimeoutChange(PortContext& port, DWORD COMMTIMEOUTS::*field, DWORD value);
  ~SerialTimeoutChange();
  SerialTimeoutChange(const SerialTimeoutChange&) = delete;
  SerialTimeoutChange& operator=(const SerialTimeoutChange&) = delete;

 private:
  PortContext& port_;
  COMMTIMEOUTS original_{};
  bool saved_ = false;
};

// Asks an LPT port for its IEEE 1284 modes; zero masks become nibble (read) and Centronics (write).
void ReadIeee1284Masks(PortContext& port);

// Hands at most one piece of `data` to the port monitor, with the port kind's time-outs.
// `writeTotalMs` is the serial/parallel write time-out for the piece. A short write asks for a
// status pass (need-status). Returns the port monitor's result.
BOOL WritePieceToPort(PortContext& port, const BYTE* data, DWORD size, DWORD* written, DWORD writeTotalMs);

// One read through the port monitor with the port kind's time-outs.
BOOL ReadFromPort(PortContext& port, BYTE* buffer, DWORD size, DWORD* read);

}  // namespace rz::zenqlm
