#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "opos/drawer/c_cd_device.h"
#include "opos/drawer/drawer_settings.h"
#include "opos/service/event_queue.h"
#include "win32/guarded.h"
#include "win32/named_objects.h"
#include "win32/worker_thread.h"

namespace rz::ports {
class PortSeam;
}

namespace rz::opos {

// The CashDrawer service object: one per control object. Events reach the control object on
// the thread that called OpenService, through the device window.
class CCashDrawer final : private CCDDeviceOwner {
 public:
  // `seam` null: the port seam of this process.
  explicit CCashDrawer(ports::PortSeam* seam = nullptr);
  ~CCashDrawer();
  CCashDrawer(const CCashDrawer&) = delete;
  CCashDrawer& operator=(const CCashDrawer&) = delete;

  // The dispatch interface, in the order of its entries.
  long GetPropertyNumber(long propIndex);
  void SetPropertyNumber(long propIndex, long number);
  std::string GetPropertyString(long propIndex);
  void SetPropertyString(long propIndex, const std::string& text);
  long OpenService(const std::string& deviceClass, const std::string& deviceName, IDispatch* controlObject);
  long Close();
  long Claim(long timeout);
  long Release();
  long CheckHealth(long level);
  long DirectIO(long command, long* data, BSTR* string);
  long COFreezeEvents(long freeze);
  long OpenDrawer();
  long WaitForDrawerClose(long beepTimeout, long beepFrequency, long beepDuration, long beepDelay);
  long GetOpenResult() const { return openResult_; }
  long CompareFirmwareVersion(const std::string& fileName, long* result);
  long RetrieveStatistics(BSTR* statisticsBuffer);
  long UpdateFirmware(const std::string& fileName);
  long UpdateStatistics(const std::string& statisticsBuffer);
  long ResetStatistics(const std::string& statisticsBuffer);

 private:
  long Result(long code);
  long SetDeviceEnabled(long enable);
  long Enable();
  void Disable();
  long StatisticsOrFirmware();
  // Runs the pulse; 0 or the pulse's result code. OpenDrawer's body after its checks.
  long PulseDrawer();
  DWORD Worker(const win32::StopFlag& stop);
  void PollDrawerState();
  void WatchPort();
  bool DeliverOne();
  void OnFireEvent(WPARAM cookie) override;
  void LoadDescriptions();
  int State() const { return state_.Get(); }

  ports::PortSeam* seam_;
  std::int32_t binaryConversion_ = 0;
  std::string checkHealthText_;
  std::int32_t claimed_ = 0;
  win32::Guarded<std::int32_t> deviceEnabled_{0};
  std::int32_t openResult_ = 0;
  std::int32_t freezeEvents_ = 0;
  std::int32_t resultCode_ = 101;
  win32::Guarded<std::int32_t> state_{1};
  std::string serviceObjectDescription_;
  std::int32_t serviceObjectVersion_ = 0;
  std::string deviceDescription_;
  std::string deviceName_;
  std::int32_t capStatus_ = 1;
  win32::Guarded<std::int32_t> drawerOpened_{0};
  // The control object, held without a reference: it closes this object before it goes.
  IDispatch* control_ = nullptr;
  DISPID directIoId_ = DISPID_UNKNOWN;
  DISPID statusUpdateId_ = DISPID_UNKNOWN;
  EventQueue events_;
  win32::Guarded<bool> usbPresent_{false};
  std::unique_ptr<win32::NamedMutex> claim_;
  std::unique_ptr<CCDDevice> device_;
  CDrawerSettings settings_;
  win32::WorkerThread worker_;
};

}  // namespace rz::opos
