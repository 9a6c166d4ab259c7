/*
 * Passes reads, writes and control calls to the port monitor underneath, with time-outs fitted to
 * the port kind. COM and LPT ports have one COMMTIMEOUTS field changed for a scope and then put
 * back, while USB ports get a whole new set before and after each piece written. Calls that run
 * after a transfer keep its last-error code, because callers examine it once the function has
 * returned.
 */
#include "below_port.h"

#include <algorithm>
#include <cstring>

namespace rz::zenqlm {
namespace {

constexpr DWORD kUsbReadTotalMs = 200;
constexpr DWORD kUsbPieceWriteTotalMs = 100;
constexpr DWORD kUsbIdleWriteTotalMs = 60000;
constexpr USHORT kNibbleMode = 4;
constexpr USHORT kCentronicsMode = 1;

// The buffers carry binary structures with sizes in bytes; the casts to LPWSTR only satisfy the
// signature.
bool Control(PortContext& port, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  if (!port.below.pfnGetPrinterDataFromPort) return false;
  DWORD returned = 0;
  return port.below.pfnGetPrinterDataFromPort(port.belowPort, code, nullptr, static_cast<LPWSTR>(in), inSize,
                                              static_cast<LPWSTR>(out), outSize, &returned) != FALSE;
}

bool GetSerialTimeouts(PortContext& port, COMMTIMEOUTS& timeouts) {
  return Control(port, kIoctlSerialGetTimeouts, nullptr, 0, &timeouts, sizeof timeouts);
}

bool SetSerialTimeouts(PortContext& port, COMMTIMEOUTS timeouts) {
  return Control(port, kIoctlSerialSetTimeouts, &timeouts, sizeof timeouts, nullptr, 0);
}

void SetUsbTimeouts(PortContext& port, DWORD writeTotalMs) {
  if (!port.below.pfnSetPortTimeOuts) return;
  // Zeroed interval and multiplier fields make the constants the whole limit, whatever the
  // transfer size.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadTotalTimeoutConstant = kUsbReadTotalMs;
  timeouts.WriteTotalTimeoutConstant = writeTotalMs;
  port.below.pfnSetPortTimeOuts(port.belowPort, &timeouts, 0);
}

bool UsesSerialTimeouts(PortKind kind) { return kind == PortKind::kCom || kind == PortKind::kLpt; }

}  // namespace

SerialTimeoutChange::SerialTimeoutChange(PortContext& port, DWORD COMMTIMEOUTS::*field, DWORD value) : port_(port) {
  if (!UsesSerialTimeouts(port.kind)) return;
  // Without a successful read there is nothing to put back, and the destructor would otherwise
  // write zeros to the port.
  saved_ = GetSerialTimeouts(port_, original_);
  if (saved_) {
    COMMTIMEOUTS changed = original_;
    changed.*field = value;
    SetSerialTimeouts(port_, changed);
  }
}

SerialTimeoutChange::~SerialTimeoutChange() {
  if (saved_) {
    const DWORD error = GetLastError();
    SetSerialTimeouts(port_, original_);
    SetLastError(error);
  }
}

// The two optional entries, for control codes and time-outs, are tested where they are used
// instead.
bool HasPassThroughEntries(const MONITOR2& below) {
  return below.pfnOpenPort && below.pfnStartDocPort && below.pfnWritePort && below.pfnReadPort &&
         below.pfnEndDocPort && below.pfnClosePort;
}

void CopyBelowTable(const MONITOR2& from, MONITOR2& to) {
  std::memset(&to, 0, sizeof to);
  // A cbSize of 0 counts as a full table, and a larger one is cut to kMonitor2Size so the copy
  // stays inside `to`.
  const DWORD declared = from.cbSize ? from.cbSize : kMonitor2Size;
  std::memcpy(&to, &from, std::min<DWORD>(declared, kMonitor2Size));
}

void ReadIeee1284Masks(PortContext& port) {
  Ieee1284Masks masks;
  // A failed query resets both masks, so they end up as 4 and 1.
  if (!Control(port, kIoctlIeee1284GetMode, nullptr, 0, &masks, sizeof masks)) masks = {};
  if (masks.readMask == 0) masks.readMask = kNibbleMode;
  if (masks.writeMask == 0) masks.writeMask = kCentronicsMode;
  port.ieee1284 = masks;
}

BOOL WritePieceToPort(PortContext& port, const BYTE* data, DWORD size, DWORD* written, DWORD writeTotalMs) {
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, PieceLimit(port.kind)));
  *written = 0;
  if (UsesSerialTimeouts(port.kind)) {
    SerialTimeoutChange change(port, &COMMTIMEOUTS::WriteTotalTimeoutConstant, writeTotalMs);
    const BOOL result = port.below.pfnWritePort(port.belowPort, const_cast<BYTE*>(data), piece, written);
    // The count decides, not the result: 500 bytes taken of a 512-byte piece asks for a status
    // even if the call returned TRUE.
    if (*written < piece) port.needStatus = true;
    return result;
  }
  if (port.kind == PortKind::kUsb) SetUsbTimeouts(port, kUsbPieceWriteTotalMs);
  const BOOL result = port.below.pfnWritePort(port.belowPort, const_cast<BYTE*>(data), piece, written);
  if (port.kind == PortKind::kUsb) {
    const DWORD error = GetLastError();
    // The long limit applies between pieces, so the 100 ms one covers just the write above.
    SetUsbTimeouts(port, kUsbIdleWriteTotalMs);
    if (*written < piece && port.tracking) port.needStatus = true;
    SetLastError(error);
  }
  return result;
}

BOOL ReadFromPort(PortContext& port, BYTE* buffer, DWORD size, DWORD* read) {
  *read = 0;
  BOOL result;
  if (port.kind == PortKind::kCom) {
    // Before the job has written data a COM read may wait 1000 ms, afterwards 300 ms.
    const DWORD readTotalMs = port.readMode == kReadModeAfterData ? 300 : 1000;
    SerialTimeoutChange change(port, &COMMTIMEOUTS::ReadTotalTimeoutConstant, readTotalMs);
    result = port.below.pfnReadPort(port.belowPort, buffer, size, read);
  } else {
    result = port.below.pfnReadPort(port.belowPort, buffer, size, read);
  }
  if (port.kind == PortKind::kLpt) {
    const DWORD error = GetLastError();
    // A zero read mask makes the first negotiation name a write mode only; the second then offers
    // both masks again.
    Ieee1284Masks reverse{0, port.ieee1284.writeMask};
    Control(port, kIoctlIeee1284Negotiate, &reverse, sizeof reverse, nullptr, 0);
    Ieee1284Masks both = port.ieee1284;
    Control(port, kIoctlIeee1284Negotiate, &both, sizeof both, nullptr, 0);
    SetLastError(error);
  }
  return result;
}

}  // namespace rz::zenqlm
