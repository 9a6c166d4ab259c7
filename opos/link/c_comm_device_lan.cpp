#include "opos/link/c_comm_device_lan.h"

#include "opos/service/result_codes.h"

namespace rz::opos {

std::unique_ptr<win32::NamedSemaphore> CCommDeviceLAN::MakeSemaphore(const std::string& name, LONG count) {
  auto semaphore = std::make_unique<win32::NamedSemaphore>(name, count, count);
  return semaphore->IsValid() ? std::move(semaphore) : nullptr;
}

CCommDeviceLAN::CCommDeviceLAN(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings,
                               CLog* log, win32::CriticalSection* logLock)
    : owner_(owner),
      dllInit_(MakeSemaphore("KwLink32DLLInit20080911", 1)),
      prtCount_(MakeSemaphore("PrinterDLLInitList20080911", 255)),
      drawer1Count_(MakeSemaphore("Drawer1DLLInitList20080911", 255)),
      drawer2Count_(MakeSemaphore("Drawer2DLLInitList20080911", 255)),
      deviceState_(deviceState),
      settings_(settings),
      log_(log, logLock),
      powerCheckThread_("電源監視スレッド終了に成功しました。", "電源監視スレッド終了に失敗しました。 = %d"),
      dataOutputThread_("同期・非同期処理用スレッド終了に成功しました。",
                        "同期・非同期処理用スレッド終了に失敗しました。 = %d"),
      sendThread_("送信スレッド終了に成功しました。", "送信スレッド終了に失敗しました。 = %d"),
      recvThread_("受信スレッド終了に成功しました。", "受信スレッド終了に失敗しました。 = %d"),
      resetThread_("ResetPrinterThread スレッド終了に成功しました。", "ResetPrinterThread スレッド終了に失敗しました。 = %d"),
      resetCloseThread_("StartResetPrinterCloseThread スレッド終了に成功しました。",
                        "StartResetPrinterCloseThread スレッド終了に失敗しました。 = %d") {
  (void)owner_;
}

// The owner disables (threads stopped, connection closed) and closes (library freed) first.
CCommDeviceLAN::~CCommDeviceLAN() { ReleaseDrawerStatusMemory(); }

int CCommDeviceLAN::InitEnableState() {
  printerOnline_.Set(1);
  outputComplete_.Set(1);
  answerReceived_.Set(1);
  sendAbort_.Set(0);
  sendError_.Set(0);
  outputId_.Set(1);
  return 0;
}

int CCommDeviceLAN::StartDataOutputThread() {
  return dataOutputThread_.Start([this](const win32::StopFlag& stop) { DoDataOutputThreadLAN(stop); });
}
int CCommDeviceLAN::StartRecvThread() {
  return recvThread_.Start([this](const win32::StopFlag& stop) {
    receiveThreadId_.Set(GetCurrentThreadId());
    DoRecvThreadLAN(stop);
    receiveThreadId_.Set(0);
  });
}
int CCommDeviceLAN::StartSendThread() {
  return sendThread_.Start([this](const win32::StopFlag& stop) { DoSendThreadLAN(stop); });
}
// A write hung in the library (a firmware chunk, or the send thread's) is released, so that
// the data-output thread sees its end at once; the send thread stops after the data-output
// thread that feeds it.
int CCommDeviceLAN::StopDataOutputThread() {
  ReleaseHungWrite();
  dataOutputThread_.Stop(log_, [this] { ReleaseHungWrite(); });
  StopSendThread();
  return 0;
}
int CCommDeviceLAN::StopRecvThread() { return recvThread_.Stop(log_); }
// A write that hangs in the library is released, or the stop would wait for ever: also one
// that began after the first look, while the thread was being stopped.
int CCommDeviceLAN::StopSendThread() {
  ReleaseHungWrite();
  return sendThread_.Stop(log_, [this] { ReleaseHungWrite(); });
}

void CCommDeviceLAN::ReleaseHungWrite() {
  if (writePending_.Get() == 0) return;
  log_.Info("送信スレッド終了時に、KwWritePort がロックしている可能性があるため、KwSendCancelを実行します。");
  StartResetPrinterCloseThread();
  log_.Info("送信スレッド終了時に、KwWritePort がロックしている可能性があるため、KwSendCancelを実行完了。");
}

int CCommDeviceLAN::StartThreads() {
  if (dataReady_ == nullptr) dataReady_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (dataReady_ == nullptr) return 0;
  if (StartPowerCheckThread() != 0) {
    log_.Error("電源監視用スレッド起動エラー");
    return 0;
  }
  if (StartSendThread() != 0) {
    log_.Error("送信スレッド起動エラー");
    return 0;
  }
  if (StartDataOutputThread() != 0) {
    log_.Error("同期・非同期処理用スレッド起動エラー");
    return 0;
  }
  if (StartRecvThread() != 0) {
    log_.Error("受信スレッド起動エラー");
    return 0;
  }
  return 1;
}

int CCommDeviceLAN::StopThreads() {
  StopDataOutputThread();
  StopPowerCheckThread();
  StopRecvThread();
  if (dataReady_ != nullptr) CloseHandle(dataReady_);
  dataReady_ = nullptr;
  return 1;
}

}  // namespace rz::opos
