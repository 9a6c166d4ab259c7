#include "opos/link/c_comm_device_lan.h"

#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

std::unique_ptr<win32::NamedSemaphore> Semaphore(const char* name, LONG count) {
  auto semaphore = std::make_unique<win32::NamedSemaphore>(name, count, count);
  return semaphore->IsValid() ? std::move(semaphore) : nullptr;
}

}  // namespace

CCommDeviceLAN::CCommDeviceLAN(CPOSPrinter* owner, CPrinterDeviceState* deviceState, CPrinterSettings* settings,
                               CLog* log, win32::CriticalSection* logLock)
    : owner_(owner),
      dllInit_(Semaphore("KwLink32DLLInit20080911", 1)),
      prtCount_(Semaphore("PrinterDLLInitList20080911", 255)),
      drawer1Count_(Semaphore("Drawer1DLLInitList20080911", 255)),
      drawer2Count_(Semaphore("Drawer2DLLInitList20080911", 255)),
      deviceState_(deviceState),
      settings_(settings),
      log_(log, logLock),
      powerCheckThread_("電源監視スレッド終了に成功しました。", "電源監視スレッド終了に失敗しました。 = %d"),
      dataOutputThread_("同期・非同期処理用スレッド終了に成功しました。",
                        "同期・非同期処理用スレッド終了に失敗しました。 = %d"),
      sendThread_("送信スレッド終了に成功しました。", "送信スレッド終了に失敗しました。 = %d"),
      recvThread_("受信スレッド終了に成功しました。", "受信スレッド終了に失敗しました。 = %d") {
  (void)owner_;
  (void)deviceState_;
  (void)settings_;
  (void)sendTimeout_;
  (void)apartment_;
  (void)lanLibrary_;
}

int CCommDeviceLAN::InitEnableState() {
  printerOnline_.Set(1);
  outputComplete_.Set(1);
  answerReceived_.Set(1);
  sendAbort_.Set(0);
  sendError_.Set(0);
  outputId_.Set(1);
  return 0;
}

void CCommDeviceLAN::AwaitStop(const win32::StopFlag& stop) {
  while (!stop.SleepFor(INFINITE)) {
  }
}

int CCommDeviceLAN::StartPowerCheckThread() { return powerCheckThread_.Start(AwaitStop); }
int CCommDeviceLAN::StartDataOutputThread() { return dataOutputThread_.Start(AwaitStop); }
int CCommDeviceLAN::StartRecvThread() { return recvThread_.Start(AwaitStop); }
int CCommDeviceLAN::StartSendThread() { return sendThread_.Start(AwaitStop); }
int CCommDeviceLAN::StopPowerCheckThread() { return powerCheckThread_.Stop(log_); }
int CCommDeviceLAN::StopDataOutputThread() {
  StopSendThread();
  return dataOutputThread_.Stop(log_);
}
int CCommDeviceLAN::StopRecvThread() { return recvThread_.Stop(log_); }
// A hung write would be cancelled here; the LAN library is not part of this build, so no
// write can be pending.
int CCommDeviceLAN::StopSendThread() { return sendThread_.Stop(log_); }

int CCommDeviceLAN::StartThreads() {
  if (dataReady_ == nullptr) dataReady_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (dataReady_ == nullptr) return 0;
  if (StartPowerCheckThread() != 0) {
    log_.Error("電源監視用スレッド起動エラー");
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

int CCommDeviceLAN::Connect(const std::string&, long, int) {
  log_.Error("LAN接続はこのビルドに含まれていません。");
  return OPOS_E_FAILURE;
}
int CCommDeviceLAN::Disconnect() { return 0; }
int CCommDeviceLAN::RestorePrinterOnEnable() { return 1; }
int CCommDeviceLAN::RestorePrinter(int, int, int) { return 1; }
int CCommDeviceLAN::GetFirmwareVersionLAN() { return 0; }
int CCommDeviceLAN::FirmwareWrite(const std::uint8_t*, std::size_t length) { return length == 0 ? 0 : 108; }
int CCommDeviceLAN::DoUpdateFirmware(const std::string&) { return 111; }
int CCommDeviceLAN::SendReadVariData() { return 1; }
int CCommDeviceLAN::RecvReadVariData(std::uint8_t*, DWORD* count, DWORD) {
  if (count != nullptr) *count = 0;
  return 1;
}
int CCommDeviceLAN::CheckPrinterStatusLAN() { return 0; }
int CCommDeviceLAN::SendPrinterSettingLAN(const CPrinterSettings&) { return 0; }

}  // namespace rz::opos
