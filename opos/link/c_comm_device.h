#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "opos/link/c_shared_port.h"
#include "opos/link/leased_handle.h"
#include "opos/link/link_log.h"
#include "opos/link/link_thread.h"
#include "opos/link/request_completion.h"
#include "opos/link/send_hand_over.h"
#include "ports/overlapped_io.h"
#include "opos/link/output_queues.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/named_objects.h"

namespace rz::ports {
class PortSeam;
}

namespace rz::opos {

class CPOSPrinter;
class CPrinterDeviceState;
class PolledAnswers;

// The link to a printer on a serial port, a parallel port or USB. It holds the port (opened
// through the port-sharing process), the flags through which its worker threads talk to each
// other, each behind its own lock, the output queues and the worker threads that send the
// requests and read the printer's answers.
class CCommDevice {
 public:
  CCommDevice(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings, CLog* log,
              win32::CriticalSection* logLock);
  ~CCommDevice() = default;
  CCommDevice(const CCommDevice&) = delete;
  CCommDevice& operator=(const CCommDevice&) = delete;

  void SetDeviceName(const std::string& deviceName) { deviceName_ = deviceName; }
  const std::string& DeviceName() const { return deviceName_; }
  // Power 1, output complete 1, answer received 1, send abort 0, send error 0, OutputID 1.
  int InitEnableState();

  // Threads. Starters: 0 started or running, 2 failed. Stoppers: 0.
  int StartThreads();          // serial: power monitor, data output, receive; 1 / 0
  int StopThreads();           // 1
  int StartParallelThreads();  // USB and parallel: one data-output thread; 1 / 0
  int StopParallelThreads();   // 1
  int StartPowerCheckThread();
  int StartDataOutputThread();
  int StartRecvThread();
  int StartSendThread();
  int StartDataOutputThreadParallel();
  int StopPowerCheckThread();
  int StopDataOutputThread();
  int StopRecvThread();
  int StopSendThread();
  int StopDataOutputThreadParallel();
  HANDLE DataReadyEvent() const { return dataReady_; }

  // Guarded flags. A change that ends a wait of the data-output thread wakes it: power off,
  // output complete, answer received, a send error.
  int GetPowerFlag() const { return power_.Get(); }
  void SetPowerFlag(int value) { handOver_.SetAndWake(power_, value, value == 0); }
  int IsSuspended() const { return suspended_.Get(); }
  int GetOutputComplete() const { return outputComplete_.Get(); }
  void SetOutputComplete(int value) { handOver_.SetAndWake(outputComplete_, value, value == 1); }
  int GetAnswerReceived() const { return answerReceived_.Get(); }
  void SetAnswerReceived(int value) { handOver_.SetAndWake(answerReceived_, value, value == 1); }
  int GetSendAbort() const { return sendAbort_.Get(); }
  void SetSendAbort(int value) { sendAbort_.Set(value); }
  int GetSendError() const { return sendError_.Get(); }
  void SetSendError(int value) { handOver_.SetAndWake(sendError_, value, value != 0); }
  int GetPowerGlitch() const { return powerGlitch_.Get(); }
  void SetPowerGlitch(int value) { powerGlitch_.Set(value); }
  int GetRestoring() const { return restoring_.Get(); }
  void SetRestoring(int value) { restoring_.Set(value); }
  std::int32_t GetOutputIdCounter() const { return queues_.Ids().Get(); }
  void SetOutputIdCounter(std::int32_t value) { queues_.Ids().Set(value); }

  // The output path (output_path.cpp). Requests queue only while the port is open; the
  // OutputID, or 0 when nothing was queued.
  void SetOutputOwner(OutputOwner* owner) { outputOwner_ = owner; }
  std::int32_t AddOutputRequest(std::unique_ptr<COutputRequest> request, bool normalQueue);
  std::unique_ptr<COutputRequest> GetNextOutputData(OutputOwner* last);
  void ClearOutput() { queues_.ClearOutput(); }
  void DiscardQueuedRequests() { queues_.DiscardQueued(); }
  OutputQueues& Queues() { return queues_; }
  void ClearNvramSize();
  std::string GetNvramSize() const;
  // Recovery (recovery.cpp): 0 done (or off), 1 port not open, 10 failed. Asked for on the
  // receive thread, it runs once that thread has given back its receive lock.
  int RestorePrinter(int mode);
  void OnPowerBroadcast(int suspending);
  // USB and parallel, at enable: one read of what the printer sent before, logged and dropped.
  void RecvDataInisitlaize();

  // Firmware (firmware_update.cpp). GetFirmwareVersion: 1 when the fixed-read request went
  // out. FirmwareWrite: 0 sent, 106 failed, 108 the printer lost power. DoUpdateFirmware: the
  // whole transfer on the data-output thread, with its StatusUpdate values; 0, 106, 111, 112.
  int GetFirmwareVersion();
  int FirmwareWrite(const std::uint8_t* data, std::size_t length);
  int DoUpdateFirmware(const std::string& fileName);

  // What the polled receive read and has not parsed yet (no lock: one thread uses it).
  int TakeReceivedByte(std::uint8_t* byte);
  void KeepPowerOnNotices();
  void ClearReceivedBytes() { received_.clear(); }
  std::size_t ReceivedByteCount() const { return received_.size(); }

  void LogData(std::int32_t level, std::string_view title, const std::uint8_t* data, std::size_t length,
               std::string_view methodName) const {
    log_.Data(level, title, data, length, methodName);
  }
  const LinkLog& Log() const { return log_; }

  // Ports. Results as OPOS codes where so stated.
  int OpenPort(const std::string& portName, const std::string& protocol, int parallelFlag, int serialFlag,
               int usbFlag, const std::string& sharingId, const std::string& resetTimeout);  // 0, 107, 111
  int ClosePort();        // 0
  int ReopenPort();       // 1 reopened, 0 failed
  int ForceClosePort();   // 1
  int FindUsbDevice();    // 1 present, 2 not present, 3 enumeration failed
  int ListUsbPrinters(std::vector<std::string>& instanceTexts);  // 1, 2, 3 as above
  HANDLE OpenUsbDevice(const std::string& portName);              // null when none
  int SetParallelMode(int mode);                                  // 1 done, 0 failed
  int CheckPortStatus();                                          // 1 ready
  int IsPowerOn();                                                // 1 powered
  int USB_RecvData();                                             // 1

  // The port handle as it stands; it may be closed and replaced by a recovery at any time, so
  // the link's own I/O goes through WritePort and ReadPort, which borrow it while they use it.
  HANDLE PortHandle() const { return port_.Get(); }
  CSharedPort& SharedPort() { return sharedPort_; }
  bool IsUsbLink() const { return usb_ != 0; }
  bool IsSerialLink() const { return serial_ != 0; }
  bool IsParallelLink() const { return parallel_ != 0; }
  DWORD SendTimeout() const { return sendTimeout_; }
  DWORD ResetTimeout() const { return resetTimeout_; }

  // The port seam this link asks; the process's own unless a test sets another.
  void SetPortSeam(ports::PortSeam* seam) { seam_ = seam; }
  ports::PortSeam& Seam() const;

  // Sees every piece the link writes to the port, as written (test equipment sets it before
  // the threads start).
  using WriteTap = std::function<void(const std::uint8_t* data, std::size_t length)>;
  void SetWriteTap(WriteTap tap) { writeTap_ = std::move(tap); }

 private:
  friend class LinkAnswers;

  // The worker bodies.
  void DoDataOutputThreadSerial(const win32::StopFlag& stop);
  void DoSendThreadSerial(const win32::StopFlag& stop);
  void DoRecvThreadSerial(const win32::StopFlag& stop);
  void DoDataOutputThreadParallel(const win32::StopFlag& stop);
  void DoPowerCheckThreadSerial(const win32::StopFlag& stop);
  // Steps of the data-output thread.
  RequestCompletion Completion();
  std::int32_t SendAndWaitSerial(const COutputRequest& request);
  void FinishRequest(std::unique_ptr<COutputRequest> request, std::int32_t result, OutputOwner*& last,
                     const win32::StopFlag& stop);
  void WatchWaitQueue(const win32::StopFlag& stop);
  void QueueForCompletion(const COutputRequest& request);
  void AskApplication(std::int32_t errorType, OutputOwner* serviceObject, const win32::StopFlag& stop);
  std::vector<std::uint8_t> WithProcessIdRequest(const COutputRequest& request);
  void KeepUnsent(const std::uint8_t* data, std::size_t length);
  void DiscardKeptData();
  int RunPendingRestore();
  // The recovery itself, on any thread but inside the receive lock.
  int SendRestore(int mode);
  // Polled receive (polled_receive.cpp): 1 when a process-id answer was parsed.
  int RecvData();
  bool CheckPolledPower();
  bool ResetPrinterThatCameOn();
  int ReadAnswersUsb(PolledAnswers& answers);
  int ReadAnswersParallel(PolledAnswers& answers);
  // RecvData under the shared-port lock.
  int RecvDataLocked();
  // Steps of the firmware update: one poll of the printer's answers (USB and parallel), the
  // wait for the printer's return with the new firmware, the version request's write.
  void PollForFirmware();
  int AwaitFirmwareRestart(DWORD restartMs);
  int WriteVersionRequest();
  bool WaitForPowerFlag(int wanted, DWORD limitMs);
  // USB: reopens the port, keeping the drawer-state word of the shared view; 1 / 0.
  int ReopenKeepingDrawerState();
  // USB after a full reset: drawer words 1, the port closed for every user, the interface
  // gone and back within the reset time-out, the port reopened, drawer words 0. False when a
  // step failed (the port then stays closed and the drawer words 1).
  bool ReloadUsbDriver(DWORD pollMs);
  // USB after RESET3: its answer 3B 33 00 within 5000 ms.
  bool AwaitReset3Answer();
  // Data-output thread of the USB and parallel link (data_output_thread_parallel.cpp).
  std::int32_t SendDataParallel(const std::vector<std::uint8_t>& data, DWORD timeoutMs, std::int32_t outputId,
                                bool wantsCompletion);
  std::int32_t SendPiecesParallel(const std::vector<std::uint8_t>& buffer, DWORD timeoutMs);
  std::int32_t AwaitCompletionParallel(DWORD timeoutMs, bool wantsCompletion);
  std::int32_t ErrorStoppingSend(const std::vector<std::uint8_t>& buffer, std::size_t offset);
  // Port I/O on a borrowed handle: a concurrent close or reopen cancels it and waits for it
  // to end. A closed port fails with ERROR_INVALID_HANDLE.
  ports::IoOutcome WritePort(const std::uint8_t* data, DWORD length, DWORD timeoutMs = INFINITE,
                             HANDLE event = nullptr);
  ports::IoOutcome ReadPort(void* buffer, DWORD capacity, DWORD timeoutMs = INFINITE, HANDLE event = nullptr);
  // A parallel read that the port's read time-outs end, through the port seam.
  ports::IoOutcome ReadPortUntilItsTimeOut(void* buffer, DWORD capacity);
  // How many received bytes the serial port holds (0 when it cannot tell).
  DWORD QueuedInputBytes();
  bool CreateDataReadyEvent();
  void CloseDataReadyEvent();
  void SetUpSerialPort(bool logValues);
  void SetTimeouts(bool logValues);
  void ApplyLineSettings();
  std::string UsbVendorProduct() const;
  std::uint32_t ModelNumber() const;
  std::optional<std::vector<std::string>> UsbPaths() const;

  CPOSPrinter* owner_;
  std::string portName_;
  std::string protocol_;
  std::string sharingId_;
  std::string resetTimeoutText_;
  std::string deviceName_;
  int parallel_ = 1;
  int serial_ = 0;
  win32::Guarded<int> powerRestored_{0};
  win32::Guarded<int> power_{1};
  LinkThread dataOutputThread_;
  LinkThread sendThread_;
  LinkThread powerCheckThread_;
  LinkThread recvThread_;
  LinkThread parallelDataOutputThread_;
  win32::Guarded<int> suspended_{0};
  std::deque<std::uint8_t> received_;
  win32::Guarded<int> outputComplete_{1};
  win32::Guarded<int> answerReceived_{1};
  win32::Guarded<int> sendAbort_{0};
  win32::Guarded<int> sendError_{0};
  win32::Guarded<int> powerGlitch_{0};
  win32::Guarded<int> restoring_{0};
  win32::CriticalSection receiveLock_;
  DWORD sendTimeout_ = 0;
  CPrinterDeviceState* deviceState_;
  CPrinterSettings* settings_;
  LinkLog log_;
  int errorRecovery_ = 0;
  HANDLE dataReady_ = nullptr;
  int fullReset_ = 0;
  int powerOnNoticeExpected_ = 0;
  DWORD resetTimeout_ = 0;
  int usb_ = 0;
  LeasedHandle port_;
  win32::CriticalSection portChangeLock_;
  WriteTap writeTap_;
  ports::PortSeam* seam_ = nullptr;
  CSharedPort sharedPort_;
  OutputQueues queues_;
  OutputOwner* outputOwner_ = nullptr;
  // The send list: the bytes handed to the send thread (at most one request).
  win32::CriticalSection sendListLock_;
  std::optional<std::vector<std::uint8_t>> sendList_;
  SendHandOver handOver_;
  win32::Guarded<std::vector<std::uint8_t>> keptData_;
  win32::Guarded<std::string> nvramSize_;
  win32::Guarded<int> pendingRestore_{-1};
  win32::Guarded<DWORD> receiveThreadId_{0};
};

}  // namespace rz::opos
