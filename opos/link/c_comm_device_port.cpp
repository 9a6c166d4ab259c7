// The port layer of CCommDevice: open and close through the port-sharing process, serial
// set-up, parallel modes, USB printers, presence and power tests, the USB receive.
#include <windows.h>
#include <winioctl.h>
#include <ntddpar.h>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/decimal_text.h"
#include "opos/link/usb_pairing.h"
#include "ports/overlapped_io.h"
#include "ports/queued_read.h"
#include "opos/link/usb_printer_match.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"

namespace rz::opos {
namespace {

// A zero interval and zero multipliers leave just the constants in force: a read ends after at
// most 10 ms and a write after 2000 ms, whatever the number of bytes.
constexpr DWORD kReadIntervalTimeout = 0;
constexpr DWORD kReadTotalTimeoutMultiplier = 0;
constexpr DWORD kReadTotalTimeoutConstant = 10;
constexpr DWORD kWriteTotalTimeoutMultiplier = 0;
constexpr DWORD kWriteTotalTimeoutConstant = 2000;
constexpr DWORD kQueueSize = 4096;
constexpr BYTE kParallelOffLine = 0x08;
constexpr BYTE kParallelPowerOff = 0x10;
constexpr DWORD kUsbReadChunk = 64;
constexpr DWORD kUsbReadWaitMs = 1000;

// One device control request on an overlapped port, waited for until it completes.
bool DeviceControl(HANDLE port, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize) {
  // Each request gets its own manual-reset event, so requests running on the same port cannot take
  // each other's completion. The wait for a pending request has no limit, which also keeps the
  // stack-held OVERLAPPED alive until the driver has finished with it.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return false;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  DWORD bytes = 0;
  bool done = DeviceIoControl(port, code, in, inSize, out, outSize, &bytes, &overlapped) != FALSE;
  if (!done && GetLastError() == ERROR_IO_PENDING) done = GetOverlappedResult(port, &overlapped, &bytes, TRUE) != FALSE;
  CloseHandle(event);
  return done;
}

// Stands in for an I/O result when no handle is installed, so callers handle a closed port like
// any other failed request with zero bytes.
ports::IoOutcome ClosedPort() { return ports::IoOutcome{ports::IoOutcome::Kind::kFailed, 0, ERROR_INVALID_HANDLE}; }

// The one mask goes into both fields, so reading and writing are negotiated to the same mode, and
// the structure serves as input and output buffer.
bool Negotiate(HANDLE port, USHORT mask) {
  PARCLASS_NEGOTIATION_MASK negotiation{mask, mask};
  return DeviceControl(port, IOCTL_IEEE1284_NEGOTIATE, &negotiation, sizeof negotiation, &negotiation,
                       sizeof negotiation);
}

}  // namespace

std::string CCommDevice::UsbVendorProduct() const { return std::string(UsbVendorProductText(deviceName_)); }

std::uint32_t CCommDevice::ModelNumber() const { return UsbModelNumber(deviceName_); }

std::optional<std::vector<std::string>> CCommDevice::UsbPaths() const { return Seam().UsbPrinterDevicePaths(); }

int CCommDevice::OpenPort(const std::string& portName, const std::string& protocol, int parallelFlag, int serialFlag,
                          int usbFlag, const std::string& sharingId, const std::string& resetTimeout) {
  // An already open port counts as success and the new arguments are ignored; they take effect
  // only after a close.
  if (PortHandle() != nullptr) return OPOS_SUCCESS;
  // These values are kept because ReopenPort opens again with them and ApplyLineSettings reads the
  // protocol text on each serial set-up.
  portName_ = portName;
  parallel_ = parallelFlag;
  serial_ = serialFlag;
  protocol_ = protocol;
  sharingId_ = sharingId;
  resetTimeoutText_ = resetTimeout;
  usb_ = usbFlag;
  // Set when the printer recovery is off (ErrorRecoveryMode not "1").
  errorRecovery_ = settings_ == nullptr || settings_->errorRecoveryOff ? 1 : 0;
  resetTimeout_ = static_cast<DWORD>(ParseDecimal(resetTimeout));
  if (usb_) {
    log_.Info(LogText("USBドライバロード/アンロードタイムアウト時間 = %d(ms)", static_cast<int>(resetTimeout_)));
    // Tested before the open, so a missing USB printer is reported as absent hardware and not as a
    // failed open. An unreadable device list (3) and a list without a match (2) both end here.
    if (FindUsbDevice() != 1) {
      log_.Error("USBドライバがロードされていないため、即時にエラーを通知します。");
      return OPOS_E_NOHARDWARE;
    }
  }
  const HANDLE handle = sharedPort_.Open(sharingId_, portName_, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr, ModelNumber());
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return OPOS_E_FAILURE;
  port_.Install(handle);
  // A shared port is used as it stands. Otherwise a serial port gets the full set-up, a parallel
  // port just the timeouts, and USB neither.
  if (!sharedPort_.IsShared()) {
    if (serial_) {
      SetUpSerialPort(true);
    } else if (!usb_) {
      SetTimeouts(true);
    }
  }
  sharedPort_.ReleaseCreationLock();
  PurgeComm(handle, PURGE_TXCLEAR);
  PurgeComm(handle, PURGE_RXCLEAR);
  sendTimeout_ = settings_ != nullptr ? static_cast<DWORD>(ParseDecimal(settings_->sendTimeout)) : 0;
  suspended_.Set(0);
  // The handle must be installed by now, because both tests borrow it from port_. USB is left out,
  // having been looked up before the open. On failure the handle is withdrawn before the port
  // closes, so no later call can borrow a closed one.
  if (!usb_ && (serial_ ? IsPowerOn() : CheckPortStatus()) == 0) {
    port_.Withdraw();
    sharedPort_.Close();
    suspended_.Set(0);
    return OPOS_E_NOHARDWARE;
  }
  fullReset_ = 0;
  return OPOS_SUCCESS;
}

void CCommDevice::SetUpSerialPort(bool logValues) {
  const HANDLE port = PortHandle();
  // The abort flags end reads and writes still outstanding, so the settings below are applied to
  // an idle port with empty buffers.
  PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  SetTimeouts(logValues);
  SetupComm(port, kQueueSize, kQueueSize);
  SetCommMask(port, EV_RXCHAR);
  ApplyLineSettings();
}

void CCommDevice::SetTimeouts(bool logValues) {
  COMMTIMEOUTS timeouts{kReadIntervalTimeout, kReadTotalTimeoutMultiplier, kReadTotalTimeoutConstant,
                        kWriteTotalTimeoutMultiplier, kWriteTotalTimeoutConstant};
  if (logValues) {
    log_.Info(LogText("ReadIntervalTimeout = %d", static_cast<int>(timeouts.ReadIntervalTimeout)));
    log_.Info(LogText("ReadTotalTimeoutMultiplier = %d", static_cast<int>(timeouts.ReadTotalTimeoutMultiplier)));
    log_.Info(LogText("ReadTotalTimeoutConstant = %d", static_cast<int>(timeouts.ReadTotalTimeoutConstant)));
    log_.Info(LogText("WriteTotalTimeoutMultiplier = %d", static_cast<int>(timeouts.WriteTotalTimeoutMultiplier)));
    log_.Info(LogText("WriteTotalTimeoutConstant = %d", static_cast<int>(timeouts.WriteTotalTimeoutConstant)));
  }
  SetCommTimeouts(PortHandle(), &timeouts);
}

// The line settings as read, with the protocol text applied by the system's mode parser
// (baud, parity, data bits, stop bits, then x for XON/XOFF or p for hardware handshake).
void CCommDevice::ApplyLineSettings() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  const HANDLE port = PortHandle();
  // Reading the current state first means that settings the protocol text does not mention keep
  // their values.
  GetCommState(port, &dcb);
  if (!BuildCommDCBA(protocol_.c_str(), &dcb)) {
    log_.Error(LogText("BuildCommDCB の GetLastError = %lu", GetLastError()));
  }
  // Windows supports only binary mode, and with fNull off, received zero bytes are kept instead of
  // being dropped from the data.
  dcb.fBinary = TRUE;
  dcb.fNull = FALSE;
  SetCommState(port, &dcb);
}

// Opening, reopening and closing take turns; none of them waits for the handle lock while a
// request is in flight, and none closes a handle before the requests on it are over.
int CCommDevice::ReopenPort() {
  win32::Lock change(portChangeLock_);
  const HANDLE handle = sharedPort_.Open(sharingId_, portName_, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr, ModelNumber());
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    // After a failed open no handle stays installed, so reads and writes report a closed port
    // until a later reopen succeeds.
    port_.Withdraw();
    return 0;
  }
  port_.Install(handle);
  if (!sharedPort_.IsShared() && serial_) SetUpSerialPort(false);
  sharedPort_.ReleaseCreationLock();
  return 1;
}

int CCommDevice::ForceClosePort() {
  win32::Lock change(portChangeLock_);
  port_.Withdraw();  // nothing may use the handle until ReopenPort
  if (sharedPort_.IsOpen()) sharedPort_.ForceClose();
  return 1;
}

// Requests still queued are dropped with the port: a synchronous caller gets an error in its
// slot instead of waiting for a send that will not come.
int CCommDevice::ClosePort() {
  {
    // The inner block lets go of the change lock before the queued requests are discarded, so
    // their completion never runs under it.
    win32::Lock change(portChangeLock_);
    const HANDLE port = port_.Withdraw();
    if (port != nullptr) {
      PurgeComm(port, PURGE_TXCLEAR);
      PurgeComm(port, PURGE_RXCLEAR);
    }
    sharedPort_.Close();
  }
  suspended_.Set(0);
  DiscardQueuedRequests();
  return OPOS_SUCCESS;
}

// The lease covers just the write and is returned before the tap runs. The tap sees only the bytes
// that went out: if 60 of 100 were written before a timeout, it gets 60.
ports::IoOutcome CCommDevice::WritePort(const std::uint8_t* data, DWORD length, DWORD timeoutMs, HANDLE event) {
  ports::IoOutcome outcome;
  {
    const LeasedHandle::Lease port = port_.Borrow();
    outcome =
        port.Get() == nullptr ? ClosedPort() : ports::WriteOverlapped(port.Get(), data, length, timeoutMs, event);
  }
  if (writeTap_ && outcome.bytes > 0) writeTap_(data, outcome.bytes);
  return outcome;
}

ports::IoOutcome CCommDevice::ReadPort(void* buffer, DWORD capacity, DWORD timeoutMs, HANDLE event) {
  const LeasedHandle::Lease port = port_.Borrow();
  return port.Get() == nullptr ? ClosedPort()
                               : ports::ReadOverlapped(port.Get(), buffer, capacity, timeoutMs, event);
}

ports::IoOutcome CCommDevice::ReadPortUntilItsTimeOut(void* buffer, DWORD capacity) {
  const LeasedHandle::Lease port = port_.Borrow();
  return port.Get() == nullptr ? ClosedPort() : Seam().ReadUntilPortTimeOut(port.Get(), portName_, buffer, capacity);
}

// Zero can mean an empty queue, a closed port or a failed query; callers cannot tell these apart.
DWORD CCommDevice::QueuedInputBytes() {
  const LeasedHandle::Lease port = port_.Borrow();
  DWORD queued = 0;
  return port.Get() != nullptr && ports::QueuedInputBytes(port.Get(), &queued) ? queued : 0;
}

// Returns 1 when the port name matches a listed device, 2 when the list has no match, and 3 when
// the list could not be obtained.
int CCommDevice::FindUsbDevice() {
  const auto paths = UsbPaths();
  if (!paths) return 3;
  return FindUsbPath(*paths, UsbVendorProduct(), portName_) ? 1 : 2;
}

int CCommDevice::ListUsbPrinters(std::vector<std::string>& instanceTexts) {
  return ListUsbPrinterInstances(Seam(), UsbVendorProduct(), instanceTexts);
}

HANDLE CCommDevice::OpenUsbDevice(const std::string& portName) {
  return OpenUsbPrinterDevice(Seam(), UsbVendorProduct(), portName);
}

int CCommDevice::SetParallelMode(int mode) {
  const LeasedHandle::Lease lease = port_.Borrow();
  const HANDLE port = lease.Get();
  DWORD modes[1] = {};
  DWORD answer[1] = {};
  DeviceControl(port, IOCTL_PAR_GET_DEFAULT_MODES, modes, sizeof modes, answer, sizeof answer);
  // The version as the device state read it (what GetVersionEx tells this program).
  const DWORD major = deviceState_ != nullptr ? deviceState_->MajorVersion() : 0;
  // On other major versions nothing is negotiated and the answer is 1 even for a mode out of
  // range: mode 7 gives 1 here but 0 on versions 5 and 6.
  if (major != 5 && major != 6) return 1;
  static constexpr USHORT kModeBits[] = {CENTRONICS, IEEE_COMPATIBILITY, NIBBLE};
  if (mode < 0 || mode > 2) return 0;
  // On version 6, mode 0 takes two steps, an empty mask first and then CENTRONICS; a failure of
  // either gives 0.
  if (major == 6 && mode == 0 && !Negotiate(port, 0)) return 0;
  return Negotiate(port, kModeBits[mode]) ? 1 : 0;
}

int CCommDevice::CheckPortStatus() {
  if (usb_) {
    const int found = FindUsbDevice();
    if (found == 3) log_.Error("USBドライバのセットアップに失敗している可能性があります。");
    return found == 1 ? 1 : 0;
  }
  const LeasedHandle::Lease port = port_.Borrow();
  BYTE status = 0;
  if (port.Get() == nullptr || !Seam().ParallelStatus(port.Get(), portName_, &status)) return 0;
  // A status of zero counts as not ready, as does either of the two bits: 0x20 gives 1, while 0x28
  // & 0x18 leaves 0x08 and gives 0.
  return status != 0 && (status & (kParallelOffLine | kParallelPowerOff)) == 0 ? 1 : 0;
}

// A serial printer counts as on while it raises DSR; a closed port or a failed status query counts
// as off.
int CCommDevice::IsPowerOn() {
  if (PortHandle() == nullptr) return 0;
  if (usb_) return CheckPortStatus();
  const LeasedHandle::Lease port = port_.Borrow();
  DWORD status = 0;
  if (port.Get() == nullptr || !Seam().ModemStatus(port.Get(), portName_, &status)) return 0;
  return (status & MS_DSR_ON) != 0 ? 1 : 0;
}

int CCommDevice::USB_RecvData() {
  for (;;) {
    std::uint8_t buffer[kUsbReadChunk] = {};
    const ports::IoOutcome read = ReadPort(buffer, kUsbReadChunk, kUsbReadWaitMs);
    if (read.kind == ports::IoOutcome::Kind::kTimedOut) {
      log_.Error("データ受信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
      return 1;
    }
    DWORD got = read.bytes;
    if (read.kind == ports::IoOutcome::Kind::kFailed) {
      log_.Error(LogText("ReadFile の GetLastError = %d", static_cast<int>(read.error)));
      return 1;
    }
    if (got > 0) {
      LogData(kLogInfo, "受信データ", buffer, got, "USB_RecvData");
      received_.insert(received_.end(), buffer, buffer + got);
    }
    // A full chunk may have more behind it, so only a shorter one ends the loop: 150 bytes
    // arriving as 64, 64 and 22 stop at the third read. After exactly 128 bytes a further read is
    // made, which may wait up to a second. The result is 1 on every path, so callers must look at
    // received_ to learn whether data came.
    if (got < kUsbReadChunk) return 1;
    Sleep(1);
  }
}

}  // namespace rz::opos
