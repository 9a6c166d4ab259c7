#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kwlink/kw_library.h"
#include "opos/link/link_log.h"
#include "opos/link/link_thread.h"
#include "opos/link/output_queues.h"
#include "opos/link/request_completion.h"
#include "opos/link/send_hand_over.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/named_objects.h"

namespace rz::opos {

class CPOSPrinter;
class CPrinterDeviceState;

// The link to a printer on the LAN through the outside LAN library KwLink32: loading and use
// counting of the library, the connection with its power monitor and recovery, and the fixed
// exchanges at enable.
class CCommDeviceLAN {
 public:
  CCommDeviceLAN(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings, CLog* log,
                 win32::CriticalSection* logLock);
  ~CCommDeviceLAN();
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

  // Guarded flags. A change that ends a wait of the data-output thread wakes it: output
  // complete, answer received, a send error.
  int GetPowerFlag() const { return printerOnline_.Get(); }
  void SetPowerFlag(int value) { printerOnline_.Set(value); }
  int IsSuspended() const { return suspended_.Get(); }
  int GetOutputComplete() const { return outputComplete_.Get(); }
  void SetOutputComplete(int value) { handOver_.SetAndWake(outputComplete_, value, value == 1); }
  int GetAnswerReceived() const { return answerReceived_.Get(); }
  void SetAnswerReceived(int value) { handOver_.SetAndWake(answerReceived_, value, value == 1); }
  int GetSendAbort() const { return sendAbort_.Get(); }
  void SetSendAbort(int value) { sendAbort_.Set(value); }
  int GetSendError() const { return sendError_.Get(); }
  void SetSendError(int value) { handOver_.SetAndWake(sendError_, value, value != 0); }
  int GetRestoring() const { return restoring_.Get(); }
  void SetRestoring(int value) { restoring_.Set(value); }
  DWORD GetWritePending() const { return writePending_.Get(); }
  void SetWritePending(DWORD value) { writePending_.Set(value); }
  int IsPowerOn() const { return powerOn_.Get(); }
  void SetPowerOn(int value) { powerOn_.Set(value); }

  // ---- the output path (lan_threads.cpp). Requests queue only while a port is open; the
  // OutputID, or 0 when nothing was queued. ----
  void SetOutputOwner(OutputOwner* owner) { outputOwner_ = owner; }
  std::int32_t AddOutputRequest(std::unique_ptr<COutputRequest> request, bool normalQueue);
  void ClearOutput() { queues_.ClearOutput(); }
  OutputQueues& Queues() { return queues_; }
  std::int32_t GetOutputIdCounter() const { return queues_.Ids().Get(); }
  void SetOutputIdCounter(std::int32_t value) { queues_.Ids().Set(value); }

  // ---- the library: load, count, start (lan_library_use.cpp) ----
  // Loads KwLink32 by full path, binds it, takes this object's use count and starts the
  // library for the process's first user. False leaves nothing loaded or counted.
  bool KwDllInitialize();
  // Gives back the count, cleans up after the process's last user, frees the library. True.
  bool KwDllFree();
  // How long both wait for the machine-wide initialisation semaphore (30 s; tests shorten it).
  void SetInitSemaphoreWait(DWORD ms) { initSemaphoreWaitMs_ = ms; }
  bool CreateDrawerStatusMemory();
  bool WriteDrawerStatus(bool open);
  bool ReleaseDrawerStatusMemory();

  // ---- the connection, recovery and power monitor (lan_connection.cpp, lan_power_monitor.cpp) ----
  int Connect(const std::string& address, long sendTimeout, int skipReset);  // 0 or 107
  int Disconnect();                                                           // 0
  // 0 on success or with recovery off, 111 on failure.
  int RestorePrinter(int keepOnlineOnTimeout, int offlineOnCancelFailure, int skipReset);
  int RestorePrinterOnEnable();  // 1 answered, 0 not
  // With recovery off: the port opened afresh after the printer restarted (no reset). 0 or 111.
  int ReopenPortAfterRestart();
  int StartResetPrinterThread();       // the cancel thread's exit code: 0 cancelled; 1 not; 2 no thread
  int StartResetPrinterCloseThread();  // 0, or 2 no thread
  bool DoPowerCheckThread(bool reset3);
  void OnPowerBroadcast(int suspended);

  // ---- the fixed exchanges at enable (lan_exchanges.cpp) ----
  int SendReadVariData();  // 0 sent, 111 not
  int RecvReadVariData(std::uint8_t* buffer, DWORD* count, DWORD capacity);  // 0, or 111 on a read error
  int CheckPrinterStatusLAN();  // 1 online within seven tries
  bool SendExchangeData(const std::uint8_t* data, std::size_t length);
  bool ReceiveGarbage_LAN();
  bool ResetCmdWait_LAN();
  int SendPrinterSettingLAN(const CPrinterSettings& settings);
  void ClearNvramSize();
  std::string GetNvramSize();

  // Firmware (lan_firmware.cpp). GetFirmwareVersionLAN: 1 when the fixed-read request went
  // out. FirmwareWrite: 0 sent, 106 failed, 108 a write sent nothing or the printer is off.
  // DoUpdateFirmware: the whole transfer on the data-output thread; 0, 106, 111, 112.
  int GetFirmwareVersionLAN();
  int FirmwareWrite(const std::uint8_t* data, std::size_t length);
  int DoUpdateFirmware(const std::string& fileName);

  bool HasSemaphores() const { return dllInit_ && prtCount_ && drawer1Count_ && drawer2Count_; }
  long PortHandle() const { return port_.Get(); }
  bool HasPort() const { return IsPort(port_.Get()); }
  const kwlink::KwFunctions& Kw() const { return library_.Functions(); }

 private:
  struct CountScheme;
  static bool IsPort(long port) { return port != 0 && port != -1; }
  static std::unique_ptr<win32::NamedSemaphore> MakeSemaphore(const std::string& name, LONG count);
  // The close-path cancel of a write that hangs in the library.
  void ReleaseHungWrite();

  // lan_library_use.cpp
  CountScheme Scheme() const;
  bool TakeInitSemaphore(const char* method);
  void ReleaseInitSemaphore(const char* method);
  bool TakeUseCount();
  void UndoInitialize(bool releaseInit);

  // lan_threads.cpp
  RequestCompletion Completion();
  void DoDataOutputThreadLAN(const win32::StopFlag& stop);
  std::int32_t SendAndWaitLAN(const COutputRequest& request);
  bool WriteHangs() const;
  void GiveUpHungWrite();
  void DoSendThreadLAN(const win32::StopFlag& stop);
  std::optional<std::vector<std::uint8_t>> TakeSendList();
  void SendPieces(const std::vector<std::uint8_t>& bytes);
  void DoRecvThreadLAN(const win32::StopFlag& stop);
  bool ReadByte(std::uint8_t* byte);
  // A recovery asked for on the receive thread runs once it has given back its receive lock.
  void RunPendingRestore();

  // lan_firmware.cpp
  int AwaitFirmwareRestart();
  long WriteFirmwarePiece(const std::uint8_t* data, std::size_t length);

  // lan_connection.cpp
  enum class ResetOutcome { kAnswered, kNoAnswer, kShort, kWriteFailed };
  ResetOutcome WriteReset3(const char* method, const std::string& prefix);
  bool ReopenAndReset(bool keepOnlineOnTimeout, bool skipReset);
  bool TakePortMutex(DWORD timeoutMs);
  void ReleasePortMutex();
  // Writes under the port mutex (waiting without limit); false without a port or on failure.
  bool WriteLocked(const std::uint8_t* data, std::size_t length, long* sent, const char* method);
  // One read; false on a read error (or without a port).
  bool ReadOnce(std::uint8_t* buffer, long capacity, long* received);
  bool AwaitReset3Answer(const char* method);
  bool ReopenPort(const char* method, bool logAsMonitor);
  bool HoldPortMutexForRecovery(const char* method, bool monitorTexts);
  void ReportOffline();
  int RunCancelThread(LinkThread& thread, bool closePath);
  void DoPowerCheckThreadLAN(const win32::StopFlag& stop);
  void RecoverComeBackPrinter(int pinged);

  CPOSPrinter* owner_;
  std::unique_ptr<win32::NamedSemaphore> dllInit_;
  std::unique_ptr<win32::NamedSemaphore> prtCount_;
  std::unique_ptr<win32::NamedSemaphore> drawer1Count_;
  std::unique_ptr<win32::NamedSemaphore> drawer2Count_;
  std::unique_ptr<win32::NamedSemaphore> pddSemaphore_;
  win32::Guarded<int> printerOnline_{1};
  win32::Guarded<int> suspended_{0};
  win32::Guarded<int> outputComplete_{1};
  win32::Guarded<int> answerReceived_{1};
  win32::Guarded<int> sendAbort_{0};
  win32::Guarded<int> sendError_{0};
  std::unique_ptr<win32::NamedMutex> portMutex_;
  long sendTimeout_ = 0;
  CPrinterDeviceState* deviceState_;
  win32::Guarded<std::string> nvramSize_;
  CPrinterSettings* settings_;
  LinkLog log_;
  bool noErrorRecovery_ = false;
  HANDLE dataReady_ = nullptr;
  win32::Guarded<std::int32_t> outputId_{1};
  int apartment_ = -1;
  DWORD initSemaphoreWaitMs_ = 30000;
  kwlink::KwLibrary library_;
  win32::Guarded<long> port_{0};
  std::string printerAddress_;
  win32::Guarded<int> restoring_{0};
  LinkThread powerCheckThread_;
  win32::CriticalSection powerCheck_;  // one power-monitor cycle, or one recovery
  LinkThread dataOutputThread_;
  LinkThread sendThread_;
  LinkThread recvThread_;
  LinkThread resetThread_;
  LinkThread resetCloseThread_;
  win32::Guarded<DWORD> writePending_{0};
  HANDLE drawerMapping_ = nullptr;
  void* drawerView_ = nullptr;
  std::unique_ptr<win32::NamedMutex> drawerMutex_;
  win32::CriticalSection receiveLock_;  // the receive thread's, while it reads; held by recoveries
  win32::Guarded<int> powerOn_{0};
  std::string deviceName_;
  OutputQueues queues_;
  OutputOwner* outputOwner_ = nullptr;
  win32::CriticalSection sendListLock_;
  std::optional<std::vector<std::uint8_t>> sendList_;
  SendHandOver handOver_;
  win32::Guarded<DWORD> receiveThreadId_{0};
  struct RestoreArguments {
    int keepOnlineOnTimeout, offlineOnCancelFailure, skipReset;
  };
  win32::Guarded<std::optional<RestoreArguments>> pendingRestore_;
};

}  // namespace rz::opos
