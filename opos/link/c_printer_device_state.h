#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "opos/link/c_log.h"
#include "opos/link/device_state_client.h"
#include "opos/link/error_types.h"
#include "opos/link/status_block.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/named_objects.h"
#include "win32/worker_thread.h"

namespace rz::opos {

// What the service object knows about its printer and who holds it: the opened services
// and the cross-process claim semaphore, the status flags that automatic status blocks
// drive, the error ranking, and the error event of a failed output with its wait for the
// application's answer. One per service object.
class CPrinterDeviceState {
 public:
  // The last error event delivered: station, ErrorString and ErrorLevel.
  struct ErrorRecord {
    std::int32_t station = 0;
    std::string text;
    std::int32_t level = 0;
  };

  CPrinterDeviceState(const CPrinterSettings& settings, CLog& log, win32::CriticalSection& logLock);
  // Gives back a claim still held.
  ~CPrinterDeviceState();
  CPrinterDeviceState(const CPrinterDeviceState&) = delete;
  CPrinterDeviceState& operator=(const CPrinterDeviceState&) = delete;

  // Whether a device name can name kernel objects: not empty, no backslash.
  static bool IsUsableDeviceName(const std::string& deviceName);

  // Registers an opened service object and opens the device's claim semaphore (shared by
  // every service object of that name, in any process). False, with nothing registered,
  // when the name is unusable or the semaphore cannot be created.
  bool AddService(DeviceStateClient* service, const std::string& deviceName);
  // Unregisters it and closes the semaphore, giving back a claim still held.
  void RemoveService(DeviceStateClient* service);
  // Waits up to `timeoutMs` (-1: no limit) for the claim semaphore. True when claimed.
  bool Claim(std::int32_t timeoutMs, DeviceStateClient* service);
  // Gives the claim back; false when none was held.
  bool Release(DeviceStateClient* service);
  // The claiming service object; null when nothing is claimed.
  DeviceStateClient* GetFirstService() const;

  void SetDeviceName(const std::string& deviceName);
  std::string DeviceName() const;

  // Clears the status flags, the firmware-update status and wait, and the two texts.
  void ResetStatus();
  // Reports cover, paper and power as they stand now (at enable).
  void ReportCurrentStatus(DeviceStateClient& service);
  // True when the bytes are an automatic status block, which is then applied.
  bool CheckAutoStatus(const StatusBlock& bytes, bool& drawerFlag);
  void UpdateStatus(const StatusBlock& bytes, DeviceStateClient* service, bool& drawerFlag);
  void ReportOnline(bool online);

  std::int32_t GetErrorType() const;
  std::int32_t GetErrorLevel() const;
  std::int32_t GetErrorStation() const;
  // The text of the current error type; empty when there is none.
  std::string SelectErrorText() const;
  // The text of an error type, from the library's string table.
  // The text of a string resource of this library; empty for 0.
  static std::string LoadErrorText(int id);

  // Raises the error event of a failed output and waits for the application's answer.
  // True for retry, false for clear. The wait also ends, as clear, when `stop` is set, so
  // a thread being stopped is never held by an answer that will not come. `poll` runs
  // between the checks (the USB and parallel links read the printer's answers there).
  bool RaiseErrorEvent(std::int32_t errorType, DeviceStateClient& service, const win32::StopFlag& stop,
                       const std::function<void()>& poll = {});

  void FireDirectIOEvent(std::int32_t value);

  std::int32_t GetPowerState() const { return powerState_.Get(); }
  void SetPowerState(std::int32_t powerState) { powerState_.Set(powerState); }
  StatusFlags Flags() const;

  void SetFirmwareUpdateStatus(std::int32_t status) { firmwareUpdateStatus_.Set(status); }
  std::int32_t GetFirmwareUpdateStatus() const { return firmwareUpdateStatus_.Get(); }
  void SetFirmwareVersionWait(bool waiting) { firmwareVersionWait_.Set(waiting); }
  bool GetFirmwareVersionWait() const { return firmwareVersionWait_.Get(); }
  void SetFirmwareVersion(std::string text) { firmwareVersion_.Set(std::move(text)); }
  std::string FirmwareVersion() const { return firmwareVersion_.Get(); }
  void SetSerialNumber(std::string text) { serialNumber_.Set(std::move(text)); }
  std::string SerialNumber() const { return serialNumber_.Get(); }

  void SetLastErrorRecord(ErrorRecord record) { lastError_.Set(std::move(record)); }
  ErrorRecord LastErrorRecord() const { return lastError_.Get(); }

  DWORD PlatformId() const { return platformId_; }
  DWORD MajorVersion() const { return majorVersion_; }

  // Time between two looks at the answer of an error event.
  static constexpr DWORD kErrorPollMs = 10;

 private:
  StatusOptions Options() const;
  void WriteLog(std::int32_t level, const std::string& text, std::string_view kind);

  // Guarded by listLock_.
  mutable win32::CriticalSection listLock_;
  std::list<DeviceStateClient*> services_;
  DeviceStateClient* claimant_ = nullptr;
  std::unique_ptr<win32::NamedSemaphore> claimSemaphore_;
  bool claimed_ = false;

  mutable win32::CriticalSection statusLock_;
  StatusFlags flags_;

  win32::Guarded<std::string> firmwareVersion_;
  win32::Guarded<std::string> serialNumber_;
  win32::Guarded<std::int32_t> firmwareUpdateStatus_{0};
  win32::Guarded<bool> firmwareVersionWait_{false};
  const CPrinterSettings& settings_;
  CLog& log_;
  win32::CriticalSection& logLock_;
  win32::Guarded<std::string> deviceName_;
  DWORD platformId_ = 0;
  DWORD majorVersion_ = 0;
  win32::Guarded<std::int32_t> powerState_{kPowerUnknown};
  win32::Guarded<ErrorRecord> lastError_;
};

}  // namespace rz::opos
