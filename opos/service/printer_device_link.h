#pragma once
#include <cstdint>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/device_open.h"
#include "opos/service/device_link.h"
#include "opos/service/printer_output_owner.h"

namespace rz::opos {

// The link of a device: the DevEn and Exch semaphores around the device open at enable, the
// port (or the LAN connection) and the link threads.
class PrinterDeviceLink final : public DeviceLink {
 public:
  explicit PrinterDeviceLink(CPOSPrinter& owner);
  ~PrinterDeviceLink() override;
  PrinterDeviceLink(const PrinterDeviceLink&) = delete;
  PrinterDeviceLink& operator=(const PrinterDeviceLink&) = delete;

  bool InitializeLanLibrary() override { return lan_.KwDllInitialize(); }
  bool FreeLanLibrary() override { return lan_.KwDllFree(); }
  std::int32_t Open() override;
  std::int32_t Start() override;
  void Close() override;
  void OnSuspend(bool suspending) override {
    comm_.OnPowerBroadcast(suspending ? 1 : 0);
    lan_.OnPowerBroadcast(suspending ? 1 : 0);
  }
  std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) override;
  CCommDevice* SerialLink() override { return &comm_; }
  CCommDeviceLAN* LanLink() override { return &lan_; }
  OutputOwner* Output() override { return &outputOwner_; }

  // The serial/USB/parallel link itself (tests give it a port seam of their own).
  CCommDevice& Comm() { return comm_; }
  const CDeviceExchangeLocks& Locks() const { return locks_; }

 private:
  // DevEn, then Exch, each within 3 x ResetTimeout: 0 or 112 with neither held.
  std::int32_t TakeSemaphores();
  // With both semaphores held: the device entry again and the device open; Exch given back.
  std::int32_t OpenPrinterWhileExchanged();
  std::int32_t OpenPortForWork();
  // With the port open: stale bytes dropped (USB, parallel) and the printer restored, unless
  // the device entry turns recovery off. 0, or 111 with the port closed.
  std::int32_t RestoreAtEnable();
  void StopThreads();

  CPOSPrinter& owner_;
  CCommDevice comm_;
  CCommDeviceLAN lan_;
  CDeviceExchangeLocks locks_;
  PrinterOutputOwner outputOwner_;
  bool portOpen_ = false;
  bool lanConnected_ = false;  // a LAN device's connection, from the device open to Close
  bool threadsRunning_ = false;
  bool serialThreads_ = false;  // which set runs: serial, or USB/parallel
};

}  // namespace rz::opos
