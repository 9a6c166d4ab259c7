#pragma once
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ports/overlapped_io.h"

namespace rz::ports {

// The platform calls of the port code that Wine cannot serve, behind one interface: USB
// printer-class enumeration, serial modem status, parallel-port status and ICMP echo, what a
// USB printer's handle needs to read as one, and a read that only the port's read time-outs
// end. Every other port call (CreateFile, ReadFile, WriteFile, ...) is made directly.
class PortSeam {
 public:
  virtual ~PortSeam() = default;

  // Device paths of the present GUID_DEVINTERFACE_USBPRINT interfaces; nullopt when the
  // enumeration failed (as opposed to an empty list: no printer).
  virtual std::optional<std::vector<std::string>> UsbPrinterDevicePaths() = 0;

  // GetCommModemStatus on `port` (MS_DSR_ON 0x20 ...). `portName` is the configured name,
  // e.g. "COM1". False with GetLastError() set on failure.
  virtual bool ModemStatus(HANDLE port, const std::string& portName, DWORD* status) = 0;

  // The status byte of IOCTL_PAR_QUERY_INFORMATION (PARALLEL_OFF_LINE 0x08,
  // PARALLEL_POWER_OFF 0x10, PARALLEL_SELECTED 0x80 ...), waiting up to `timeoutMs` for an
  // overlapped request. False with GetLastError() set on failure or time-out.
  virtual bool ParallelStatus(HANDLE port, const std::string& portName, BYTE* status,
                              DWORD timeoutMs = INFINITE) = 0;

  // True when `ipText` (dotted IPv4) answers an ICMP echo within `timeoutMs`.
  virtual bool IcmpEcho(const std::string& ipText, DWORD timeoutMs) = 0;

  // Called with a device opened from UsbPrinterDevicePaths: a printer-class read ends with
  // what has arrived, which a real device does by itself.
  virtual void UsbPrinterOpened(HANDLE device, const std::string& path) {
    (void)device;
    (void)path;
  }

  // One read on `port`, an overlapped handle, that the port's own read time-outs end: up to
  // `capacity` bytes, done with what arrived when they run out. The real port ends it itself.
  virtual IoOutcome ReadUntilPortTimeOut(HANDLE port, const std::string& portName, void* buffer, DWORD capacity) {
    (void)portName;
    return ReadOverlapped(port, buffer, capacity);
  }
};

// Opens the USB printer at `path`, one of seam.UsbPrinterDevicePaths(), for overlapped reading
// and writing without sharing, and lets the seam prepare its handle (UsbPrinterOpened).
// INVALID_HANDLE_VALUE when it does not open.
HANDLE OpenUsbPrinter(PortSeam& seam, const std::string& path);

// Key (HKEY_LOCAL_MACHINE, 64-bit view) whose presence selects the simulator-backed seam.
inline constexpr char kPortSeamKey[] = "SOFTWARE\\RZ240\\PortSeam";

// Environment variable naming the scope of a process tree in the simulator-backed seam: the
// USB printers routed for one scope ("USB[scope]..." values) are listed to its processes only,
// so processes of one tree never enumerate, open or ask the printers of another.
inline constexpr char kPortSeamScopeVariable[] = "RZ240_PORT_SEAM_SCOPE";

// The seam of this process, chosen once, at the first call, from kPortSeamKey.
PortSeam& CurrentPortSeam();

// The real Win32 seam (shared, stateless).
PortSeam& Win32Seam();

// Chooses a seam from `subKey` under `root` now: the simulator-backed seam when the key
// exists, otherwise a real one. The simulated seam reads its routes from the key at each call
// and falls back to Win32Seam().
std::unique_ptr<PortSeam> LoadPortSeam(HKEY root, const std::string& subKey);

}  // namespace rz::ports
