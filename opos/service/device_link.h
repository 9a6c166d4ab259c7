#pragma once
#include <cstdint>
#include <memory>

namespace rz::opos {

class CPOSPrinter;
class CCommDevice;
class CCommDeviceLAN;
class OutputOwner;

// What opening, enabling, disabling and closing ask of the printer link that serves the
// device (the USB/serial/parallel link or the LAN link).
class DeviceLink {
 public:
  virtual ~DeviceLink() = default;

  // OpenService of a LAN device: takes the LAN library into use; false when it cannot.
  virtual bool InitializeLanLibrary() = 0;
  // Close of a LAN device: gives the library back; false when that failed.
  virtual bool FreeLanLibrary() = 0;

  // Enabling, up to an open and restored port: the DevEn and Exch semaphores, the device
  // open at enable and the port. Along the way it calls the owner's ReloadDeviceSettings
  // (once both semaphores are held) and PrepareEnable (before the port opens). 0, or the
  // result code of the enable with nothing left open or held.
  virtual std::int32_t Open() = 0;
  // Enabling, once the event thread runs: the link threads and the initialise command.
  // 0, or the result code of the enable with the threads stopped and the port closed.
  virtual std::int32_t Start() = 0;
  // Disabling, Release, Close and destruction: stops the link threads (any error event
  // they wait on ends as clear), closes the port and gives back DevEn. Does nothing when
  // nothing is open or held.
  virtual void Close() = 0;

  // System suspend (true) and resume (false).
  virtual void OnSuspend(bool suspending) = 0;
  // The printer recovery after an error has cleared; the link's result.
  virtual std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) = 0;

  // The link objects the receipt station hands its output to, and the service object as
  // their output path sees it; null where a link has none (test links).
  virtual CCommDevice* SerialLink() { return nullptr; }
  virtual CCommDeviceLAN* LanLink() { return nullptr; }
  virtual OutputOwner* Output() { return nullptr; }
};

// The link of a service object: the printer link of a serial, USB or parallel device. A LAN
// device cannot be enabled yet: enabling answers 111 (OPOS_E_FAILURE), as when its
// connection fails.
std::unique_ptr<DeviceLink> MakeDeviceLink(CPOSPrinter& owner);

}  // namespace rz::opos
