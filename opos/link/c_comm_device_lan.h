#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "opos/link/link_log.h"
#include "opos/link/link_thread.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/named_objects.h"

namespace rz::opos {

class CPOSPrinter;
class CPrinterDeviceState;

// The link to a printer on the LAN through the outside LAN library. This build carries its
// fields, guarded flags, use-count semaphores and thread frame; the connection itself (the
// library, Connect, the READVARI exchange, the settings exchange and the recovery) is not
// part of it, and those operations report failure rather than pretend to reach a printer.
class CCommDeviceLAN {
 public:
  CCommDeviceLAN(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings, CLog* log,
                 win32::CriticalSection* logLock);
  ~CCommDeviceLAN() = default;
  CCommDeviceLAN(const CCommDeviceLAN&) = delete;
  CCommDeviceLAN& operator=(const CCommDeviceLAN&) = delete;

  void SetDeviceName(const std::string& deviceName) { deviceName_ = deviceName; }
  int InitEnableState();

  int StartThreads();  // 1 started, 0 failed (logged)
  int StopThreads();   // 1
  int StartPowerCheckThread();
  int StartDataOutputThread();
  int StartRecvThread();
  int StartSendThread();
  int StopPowerCheckThread();
  int StopDataOutputThread();
  int StopRecvThread();
  int StopSendThread();

  int GetPowerFlag() const { return printerOnline_.Get(); }
  void SetPowerFlag(int value) { printerOnline_.Set(value); }
  int IsSuspended() const { return suspended_.Get(); }
  int GetOutputComplete() const { return outputComplete_.Get(); }
  void SetOutputComplete(int value) { outputComplete_.Set(value); }
  int GetAnswerReceived() const { return answerReceived_.Get(); }
  void SetAnswerReceived(int value) { answerReceived_.Set(value); }
  int GetSendAbort() const { return sendAbort_.Get(); }
  void SetSendAbort(int value) { sendAbort_.Set(value); }
  int GetSendError() const { return sendError_.Get(); }
  void SetSendError(int value) { sendError_.Set(value); }
  int GetRestoring() const { return restoring_.Get(); }
  void SetRestoring(int value) { restoring_.Set(value); }
  DWORD GetWritePending() const { return writePending_.Get(); }
  void SetWritePending(DWORD value) { writePending_.Set(value); }
  int IsPowerOn() const { return powerOn_.Get(); }
  void SetPowerOn(int value) { powerOn_.Set(value); }

  // The connection operations of the LAN library. Not in this build: each fails.
  int Connect(const std::string& address, long sendTimeout, int skipReset);  // OPOS result code
  int Disconnect();
  int RestorePrinterOnEnable();
  int RestorePrinter(int a, int b, int c);
  int SendReadVariData();
  int RecvReadVariData(std::uint8_t* buffer, DWORD* count, DWORD capacity);
  int CheckPrinterStatusLAN();
  int SendPrinterSettingLAN(const CPrinterSettings& settings);
  // Firmware over the LAN library. Not in this build: nothing is sent (0; 108 as a write that
  // sends nothing; 111 for the update).
  int GetFirmwareVersionLAN();
  int FirmwareWrite(const std::uint8_t* data, std::size_t length);
  int DoUpdateFirmware(const std::string& fileName);

  bool HasSemaphores() const { return dllInit_ && prtCount_ && drawer1Count_ && drawer2Count_; }

 private:
  static void AwaitStop(const win32::StopFlag& stop);

  CPOSPrinter* owner_;
  std::unique_ptr<win32::NamedSemaphore> dllInit_;
  std::unique_ptr<win32::NamedSemaphore> prtCount_;
  std::unique_ptr<win32::NamedSemaphore> drawer1Count_;
  std::unique_ptr<win32::NamedSemaphore> drawer2Count_;
  win32::Guarded<int> printerOnline_{1};
  win32::Guarded<int> suspended_{0};
  win32::Guarded<int> outputComplete_{1};
  win32::Guarded<int> answerReceived_{1};
  win32::Guarded<int> sendAbort_{0};
  win32::Guarded<int> sendError_{0};
  DWORD sendTimeout_ = 0;
  CPrinterDeviceState* deviceState_;
  CPrinterSettings* settings_;
  LinkLog log_;
  HANDLE dataReady_ = nullptr;
  win32::Guarded<std::int32_t> outputId_{1};
  int apartment_ = -1;
  HMODULE lanLibrary_ = nullptr;
  win32::Guarded<int> restoring_{0};
  LinkThread powerCheckThread_;
  LinkThread dataOutputThread_;
  LinkThread sendThread_;
  LinkThread recvThread_;
  win32::Guarded<DWORD> writePending_{0};
  win32::Guarded<int> powerOn_{0};
  std::string deviceName_;
};

}  // namespace rz::opos
