/*
 * Opens the printer port through the shared-port client, checks that the printer is ready, sends
 * the drawer pulse and can drop and reopen the port while it is still wanted. OpenPort copies the
 * settings and publishes the handle in port_, which Pulse later picks up under the shared-port
 * lock. ForceClose takes that handle away but leaves wanted_ set, so a following Reopen can put a
 * new one in place until ClosePort clears the flag. Window messages take a separate path: event
 * cookies go to the owner, and power broadcasts set the suspended flag that UsbPresent tests.
 */
#include "opos/drawer/c_cd_device.h"

#include <vector>

#include "opos/link/decimal_text.h"
#include "opos/link/shared_port_lock.h"
#include "opos/link/usb_printer_match.h"
#include "ports/overlapped_io.h"
#include "ports/port_seam.h"

namespace rz::opos {
namespace {

constexpr DWORD kQueueSize = 4096;
constexpr BYTE kParallelOffLine = 0x08;
constexpr BYTE kParallelPowerOff = 0x10;

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

UINT DrawerFireEventMessage() {
  static const UINT message = RegisterWindowMessageA("DrawerCOFireEventNotify20020402");
  return message;
}

// The comma operator registers the event message before window_ is constructed. window_ is the
// last member, so the fields that OnMessage touches already exist when the first message can
// arrive.
CCDDevice::CCDDevice(CCDDeviceOwner& owner, std::string deviceName, ports::PortSeam* seam)
    : owner_(owner),
      deviceName_(std::move(deviceName)),
      seam_(seam),
      window_((DrawerFireEventMessage(), "RZCashDrawerSOWindow"), kTitle, *this) {}

CCDDevice::~CCDDevice() { ClosePort(); }

bool CCDDevice::PostFireEvent(WPARAM cookie) const { return window_.Post(DrawerFireEventMessage(), cookie, 0); }

bool CCDDevice::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  result = 0;
  if (message == DrawerFireEventMessage()) return owner_.OnFireEvent(wParam), true;
  if (message == WM_POWERBROADCAST) return OnPowerBroadcast(wParam), true;
  return false;
}

void CCDDevice::OnPowerBroadcast(WPARAM event) {
  switch (event) {
    case PBT_APMQUERYSUSPEND:
    case PBT_APMQUERYSTANDBY:
    case PBT_APMSUSPEND:
    case PBT_APMSTANDBY:
      suspended_.Set(true);
      break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMESTANDBY:
      suspended_.Set(false);
      break;
    default:
      break;
  }
}

ports::PortSeam& CCDDevice::Seam() const { return seam_ != nullptr ? *seam_ : ports::CurrentPortSeam(); }

std::string_view CCDDevice::UsbVendorProduct() const { return UsbVendorProductText(deviceName_); }

std::uint32_t CCDDevice::ModelNumber() const { return UsbModelNumber(deviceName_) == 3 ? 3 : 1; }

bool CCDDevice::FindUsbDevice() {
  const auto paths = Seam().UsbPrinterDevicePaths();
  return paths && FindUsbPath(*paths, UsbVendorProduct(), portName_).has_value();
}

// CreateFile-style failures may be null or INVALID_HANDLE_VALUE; both become null here, so callers
// test one value.
HANDLE CCDDevice::OpenShared() {
  const HANDLE handle = sharedPort_.Open(id_, portName_, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr, ModelNumber());
  return Valid(handle) ? handle : nullptr;
}

// The serial or parallel set-up runs under the creation lock alone: waiting for the locking
// mutex while holding the creation mutex would deadlock against a reopen elsewhere, which
// takes them the other way round.
int CCDDevice::OpenPort(const CDrawerSettings& settings) {
  portName_ = settings.Port;
  id_ = settings.ID;
  protocol_ = settings.Protocol;
  // USB wins over parallel and serial is what remains, so exactly one of the three flags is set.
  parallel_ = settings.parallel != 0 && settings.usb == 0;
  usb_ = settings.usb != 0;
  serial_ = !parallel_ && !usb_;
  // Needs portName_, set above, and runs before OpenShared so that an absent printer leaves no
  // port or creation lock to undo.
  if (usb_ && !FindUsbDevice()) return 107;
  const HANDLE handle = OpenShared();
  if (handle == nullptr) return 111;
  // Only a sole user sets up the port; purging or reconfiguring it later would disturb a transfer
  // of another user.
  if (!sharedPort_.IsShared()) {
    if (serial_) {
      PurgeComm(handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
      SetUpSerialPort(handle);
    } else if (parallel_) {
      SetTimeouts(handle);
    }
  }
  sharedPort_.ReleaseCreationLock();
  if ((parallel_ && !ParallelReady(handle)) || (serial_ && !SerialReady(handle))) {
    sharedPort_.Close();
    return 107;
  }
  port_.Set(handle);
  wanted_.Set(true);
  suspended_.Set(false);
  savedState_.Set(0);
  return 0;
}

void CCDDevice::ClosePort() {
  {
    // Clearing wanted_ under the lock settles the race with Reopen: it either finishes first and
    // its port is closed here, or it sees false and opens nothing.
    SharedPortScope lock(sharedPort_);
    wanted_.Set(false);
    port_.Set(nullptr);
    sharedPort_.Close();  // also after a force-close: the view and the mutexes go
  }
  suspended_.Set(false);
}

void CCDDevice::SetTimeouts(HANDLE port) {
  // Reads give up after 10 ms and writes after 2000 ms, whatever the byte count, because both
  // multipliers are 0.
  COMMTIMEOUTS timeouts{0, 0, 10, 0, 2000};
  SetCommTimeouts(port, &timeouts);
}

void CCDDevice::SetUpSerialPort(HANDLE port) {
  SetTimeouts(port);
  SetupComm(port, kQueueSize, kQueueSize);
  SetCommMask(port, EV_RXCHAR);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // The current state is loaded first because BuildCommDCBA changes only the fields that the
  // protocol text names.
  GetCommState(port, &dcb);
  BuildCommDCBA(protocol_.c_str(), &dcb);
  dcb.fBinary = TRUE;
  dcb.fNull = FALSE;
  SetCommState(port, &dcb);
}

bool CCDDevice::SerialReady(HANDLE port) {
  DWORD status = 0;
  return Valid(port) && Seam().ModemStatus(port, portName_, &status) && (status & MS_DSR_ON) != 0;
}

bool CCDDevice::ParallelReady(HANDLE port) {
  BYTE status = 0;
  // A status of 0 counts as not ready, as does either bit of the mask 0x18: 0x90 fails, 0x80
  // passes.
  return Valid(port) && Seam().ParallelStatus(port, portName_, &status) && status != 0 &&
         (status & (kParallelOffLine | kParallelPowerOff)) == 0;
}

bool CCDDevice::UsbPresent() {
  // The cheap flags come first, so devices are enumerated only when nothing else already rules the
  // printer out.
  return wanted_.Get() && !suspended_.Get() && sharedPort_.Drawer1ResetWord() == 0 && FindUsbDevice();
}

bool CCDDevice::ReadyForPulse(HANDLE port, const CDrawerSettings& settings) {
  if (settings.parallel != 0 && settings.usb == 0) return ParallelReady(port);
  if (settings.usb != 0) return UsbPresent();
  return SerialReady(port);
}

int CCDDevice::Pulse(const CDrawerSettings& settings, std::int32_t capStatus) {
  const std::array<std::uint8_t, 5> command = DrawerPulse(settings.DrawerNo, settings.OnTimer, settings.OffTimer);
  int result = 0;
  std::uint32_t stateBefore = 0;
  {
    // The lock covers the readiness check and the write, so ForceClose cannot intervene. It ends
    // before the wait below, during which the worker must be able to take it.
    SharedPortScope lock(sharedPort_);
    const HANDLE port = port_.Get();
    if (port == nullptr) return 101;
    if (!ReadyForPulse(port, settings)) return 111;
    // Cleared before the write: an earlier opening cannot satisfy the wait, and one reported right
    // after the pulse is not lost.
    seenOpen_.Set(false);
    const ports::IoOutcome write =
        ports::WriteOverlapped(port, command.data(), static_cast<DWORD>(command.size()), usb_ ? kUsbWriteLimitMs : INFINITE);
    if (!write.Done() || write.bytes < command.size()) result = 111;
    stateBefore = sharedPort_.GetDrawerState();
  }
  // The opening is awaited only if the drawer reports status, the write succeeded, the state word
  // was 0 beforehand and the port has another user; otherwise the write result is returned at
  // once.
  if (capStatus == 1 && result == 0 && stateBefore == 0 && sharedPort_.IsShared()) {
    const DWORD timeout = static_cast<DWORD>(ParseDecimal(settings.DrawerOpenTimeout));
    const DWORD start = GetTickCount();
    while (!seenOpen_.Get()) {
      // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
      // give 32 ms.
      if (GetTickCount() - start > timeout) {
        result = 112;
        break;
      }
      Sleep(1);
    }
  }
  suspended_.Set(false);
  return result;
}

std::uint32_t CCDDevice::GetResetFlag(int drawerNumber) {
  SharedPortScope lock(sharedPort_);
  return sharedPort_.GetResetFlag(drawerNumber);
}

void CCDDevice::ClearResetFlag(int drawerNumber) {
  SharedPortScope lock(sharedPort_);
  sharedPort_.ClearResetFlag(drawerNumber);
}

void CCDDevice::ForceClose() {
  SharedPortScope lock(sharedPort_);
  savedState_.Set(sharedPort_.GetDrawerState());
  port_.Set(nullptr);
  if (sharedPort_.IsOpen()) sharedPort_.ForceClose();
}

int CCDDevice::Reopen() {
  SharedPortScope lock(sharedPort_);
  // Tested under the lock, so a port closed in the meantime stays closed.
  if (!wanted_.Get()) return 0;
  const HANDLE handle = OpenShared();
  if (handle == nullptr) return 0;
  if (!sharedPort_.IsShared() && !usb_) SetUpSerialPort(handle);
  sharedPort_.ReleaseCreationLock();
  port_.Set(handle);
  return 1;
}

}  // namespace rz::opos
