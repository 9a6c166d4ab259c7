#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ports/overlapped_io.h"
#include "opos/service/printer_settings.h"
#include "win32/named_objects.h"

namespace rz::ports {
class PortSeam;
}

namespace rz::opos {

// What both service objects do with a USB printer before they use it: find which printer of the
// model is the device's, ask it for its serial number and, when it is not the printer whose
// settings this user downloaded last, reset it, send the settings and record it.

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

// The per-user device record: "PrinterSerialNo" always; on USB "Port" for the printer and
// its two drawer keys.
BOOL StoreUsbPortAssignment(const CPrinterSettings& settings);
BOOL StoreUsbPortAssignmentFor(const CPrinterSettings& settings, const std::string& keyPath,
                               const std::string& port, const std::string& serialNumber);

// The GS e "READVARI" serial-number request and the reset frames.
inline constexpr std::uint8_t kReadVariRequest[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'V', 'A', 'R', 'I'};
inline constexpr std::uint8_t kResetFrame[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kReset3Frame[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03};

// One frame in one overlapped write: true when all of it went out within `waitMs`.
template <std::size_t N>
bool WriteFrame(HANDLE port, const std::uint8_t (&frame)[N], DWORD waitMs) {
  return ports::WriteOverlapped(port, frame, static_cast<DWORD>(N), waitMs).Done();
}

// The serial-number exchange's reads on one handle, after the request: reads until the number
// is complete. `readWaitMs` bounds each read; a USB read that outlives it is `kTimedOut`.
struct SerialNumberOutcome {
  enum class Kind { kRead, kFailed, kTimedOut } kind = Kind::kFailed;
  std::string number;
  std::string why;  // for the log, when not read
};
SerialNumberOutcome ReadSerialNumber(HANDLE port, DWORD readWaitMs, bool usb);

// DLE EOT 1 up to `attempts` times: true at the first on-line answer. `setParallelMode`, when
// given, selects the parallel port's mode around each request (0 to write, 2 to read). `why`,
// when given, receives what each attempt read.
struct RealtimeStatusQuery {
  int attempts = 7;
  DWORD writeWaitMs = INFINITE;
  DWORD readWaitMs = INFINITE;
  bool usb = false;  // a read that runs out its time-out ends the query
  std::function<void(int)> setParallelMode;
};
bool AskOnLine(HANDLE port, const RealtimeStatusQuery& query, std::string* why = nullptr);

// The instance texts of the present USB printers with the vendor and product text: 1 some, 2
// none, 3 the printers cannot be listed.
int ListUsbPrinterInstances(ports::PortSeam& seam, std::string_view vendorProduct,
                            std::vector<std::string>& instanceTexts);
// The printer of a port name ("USB" + instance text) opened for overlapped I/O, no sharing; null
// when it is absent or cannot be opened.
HANDLE OpenUsbPrinterDevice(ports::PortSeam& seam, std::string_view vendorProduct, const std::string& portName);

// The differences between the two service objects: how the printers are listed and opened,
// how the on-line check and the settings go.
class UsbPairingPort {
 public:
  virtual ~UsbPairingPort() = default;
  // The instance texts of the present printers of the model: 1 some, 2 none, 3 failed.
  virtual int ListUsbPrinters(std::vector<std::string>& instanceTexts) = 0;
  // The printer of a port name, opened for overlapped I/O; null when absent or not opened.
  virtual HANDLE OpenUsbDevice(const std::string& portName) = 0;
  virtual bool IsOnLine(HANDLE device) = 0;
  // The whole settings block on the device; true when it went out.
  virtual bool SendSettings(HANDLE device) = 0;
  // Reads after RESET3 that may bring its answer ";3" NUL.
  virtual int Reset3AnswerReads() const = 0;
  // The step at which the pairing failed, and why; for the log.
  virtual void Failed(const std::string& why) { (void)why; }
};

// Chooses the USB printer of the device (its per-user port, else the Port of its entry, else
// the one printer of the model its paired device does not use), then identifies it by its serial
// number and, when needed, resets it and sends it the settings. `settings.port` and
// `settings.printerSerialNo` end as recorded. 0, OPOS_E_NOHARDWARE (none present, or not
// opened) or OPOS_E_FAILURE.
int PairUsbPrinter(CPrinterSettings& settings, const std::string& deviceName, UsbPairingPort& port);

}  // namespace rz::opos
