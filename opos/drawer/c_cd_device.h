#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "opos/drawer/c_drawer_shared_port.h"
#include "opos/drawer/drawer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/message_window.h"

namespace rz::ports {
class PortSeam;
}

namespace rz::opos {

// What the device window's event message calls: the owner fires the record it names.
class CCDDeviceOwner {
 public:
  virtual void OnFireEvent(WPARAM cookie) = 0;

 protected:
  ~CCDDeviceOwner() = default;
};

// The drawer's hidden device window and its link to the printer port, which it shares with
// the printer's service object through the port-sharing process. The caller's thread opens
// and closes the port and pulses the drawer; the worker thread polls the drawer state and
// force-closes and reopens the port.
//
// The port handle changes only under the shared-port lock (the locking mutex, always taken
// before the creation mutex), and the pulse reads it under that lock, so it never writes to
// a handle that a force-close is taking away. Only a port open sets "port wanted" and only a
// port close clears it: no reopen follows a disable.
class CCDDevice final : private win32::MessageHandler {
 public:
  CCDDevice(CCDDeviceOwner& owner, std::string deviceName, ports::PortSeam* seam = nullptr);
  ~CCDDevice();
  CCDDevice(const CCDDevice&) = delete;
  CCDDevice& operator=(const CCDDevice&) = delete;

  bool IsValid() const { return window_.IsValid(); }
  DWORD LastError() const { return window_.LastError(); }
  HWND Handle() const { return window_.Handle(); }
  // Posts the event message for one record.
  bool PostFireEvent(WPARAM cookie) const;

  // 0, 107 (printer absent or not ready) or 111 (the shared port cannot be opened).
  int OpenPort(const CDrawerSettings& settings);
  void ClosePort();
  // 0, 101 (no port), 111 (not ready, write failed) or 112 (not seen open in time).
  int Pulse(const CDrawerSettings& settings, std::int32_t capStatus);

  // The worker's device steps.
  std::uint32_t GetResetFlag(int drawerNumber);
  void ClearResetFlag(int drawerNumber);
  std::uint32_t DrawerState() { return sharedPort_.GetDrawerState(); }
  void SetSeenOpen(bool seen) { seenOpen_.Set(seen); }
  bool SeenOpen() const { return seenOpen_.Get(); }
  bool UsbPresent();
  void ForceClose();
  // 1 reopened, 0 not (the port is not wanted or cannot be opened).
  int Reopen();
  bool IsPortOpen() { return sharedPort_.IsOpen() != 0; }
  bool IsSuspended() const { return suspended_.Get(); }

  // The device-path text and the shared-port model code of the device name.
  std::string_view UsbVendorProduct() const;
  std::uint32_t ModelNumber() const;

  static constexpr const char* kTitle = "CashDrawer:CDDevice:20030428";
  static constexpr DWORD kUsbWriteLimitMs = 2000;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnPowerBroadcast(WPARAM event);
  ports::PortSeam& Seam() const;
  // Under the shared-port lock or the creation lock of an open.
  void SetUpSerialPort(HANDLE port);
  void SetTimeouts(HANDLE port);
  bool FindUsbDevice();
  bool ReadyForPulse(HANDLE port, const CDrawerSettings& settings);
  bool SerialReady(HANDLE port);
  bool ParallelReady(HANDLE port);
  HANDLE OpenShared();

  CCDDeviceOwner& owner_;
  const std::string deviceName_;
  ports::PortSeam* seam_;
  CDrawerSharedPort sharedPort_;
  // Copied at port open.
  std::string portName_;
  std::string id_;
  std::string protocol_;
  bool serial_ = false;
  bool parallel_ = false;
  bool usb_ = false;
  // Changed under the shared-port lock (or, at port open, before anyone else can use them).
  win32::Guarded<HANDLE> port_{nullptr};
  win32::Guarded<bool> wanted_{false};
  win32::Guarded<std::uint32_t> savedState_{0};
  win32::Guarded<bool> suspended_{false};
  win32::Guarded<bool> seenOpen_{false};
  win32::MessageWindow window_;
};

// The registered message that carries an event record to the device window.
UINT DrawerFireEventMessage();

}  // namespace rz::opos
