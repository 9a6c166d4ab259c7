#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/service/printer_settings.h"
#include "win32/named_objects.h"

namespace rz::opos {

// The two semaphores (device name + "DevEn", device name + "Exch") that keep the printer
// service object and the cash drawer service object of one printer out of each other's way.
// One object never takes its own semaphore twice.
class CDeviceExchangeLocks {
 public:
  // -1 waits without limit; another negative time-out fails at once.
  BOOL LockDevEnSemaphore(const std::string& deviceName, long timeoutMs);
  BOOL LockExchSemaphore(const std::string& deviceName, long timeoutMs);
  void UnlockDevEnSemaphore();
  void UnlockExchSemaphore();
  bool HoldsDevEn() const { return devEnHeld_; }
  bool HoldsExch() const { return exchHeld_; }

 private:
  static BOOL LockOne(std::unique_ptr<win32::NamedSemaphore>& semaphore, bool& held, const std::string& name,
                      long timeoutMs);
  static void UnlockOne(std::unique_ptr<win32::NamedSemaphore>& semaphore, bool& held);

  std::unique_ptr<win32::NamedSemaphore> devEn_;
  std::unique_ptr<win32::NamedSemaphore> exch_;
  bool devEnHeld_ = false;
  bool exchHeld_ = false;
};

// What the device open at enable works on: the owner's device name, settings and links.
struct PrinterPortContext {
  const std::string& deviceName;
  CPrinterSettings& settings;
  CCommDevice& link;
  CCommDeviceLAN& lan;
};

// Identifies the printer behind the device entry by its serial number and, when it is not the
// printer whose settings were downloaded last for this user, resets it, downloads the settings
// and records its serial number (and on USB its port) under HKEY_CURRENT_USER. 0, or an OPOS
// result code. Every port it opened is closed again (a LAN connection stays).
int OpenPrinterPort(PrinterPortContext& context);

// True when the printer answers DLE EOT 1 with an on-line status (seven attempts).
// `why`, when given, receives what each attempt read (for the log of a failure).
BOOL QueryRealtimeStatus(CCommDevice& link, HANDLE port, const CPrinterSettings& settings, std::string* why = nullptr);

// The per-user device record: "PrinterSerialNo" always; on USB "Port" for the printer and
// its two drawer keys.
BOOL StoreUsbPortAssignment(const CPrinterSettings& settings);
BOOL StoreUsbPortAssignmentFor(const CPrinterSettings& settings, const std::string& keyPath,
                               const std::string& port, const std::string& serialNumber);

// The GS e "READVARI" serial-number request and the reset frames of the device open.
inline constexpr std::uint8_t kReadVariRequest[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'V', 'A', 'R', 'I'};
inline constexpr std::uint8_t kResetFrame[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kReset3Frame[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03};

}  // namespace rz::opos
