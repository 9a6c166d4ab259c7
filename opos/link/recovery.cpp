// Printer recovery of the USB, serial and parallel link: the reset frames, RestorePrinter
// and the serial power monitor.
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/reset_answer_match.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

constexpr DWORD kPowerCheckPeriodMs = 100;
constexpr int kRecoveryFailed = 10;

}  // namespace

bool CCommDevice::ReloadUsbDriver(DWORD pollMs) {
  sharedPort_.SetResetFlags(1);
  ForceClosePort();
  if (!WaitUntil([this] { return CheckPortStatus() == 0; }, resetTimeout_, pollMs)) {
    log_.Error("リセットコマンド送信後、規程時間まってもUSBドライバがアンロードされませんでした");
    return false;
  }
  log_.Info("UBSドライバアンロードを確認");
  if (!WaitUntil([this] { return CheckPortStatus() == 1; }, resetTimeout_, pollMs)) {
    log_.Error("リセットコマンド送信後、規程時間まってもUSBドライバがロードされませんでした");
    return false;
  }
  log_.Info("USBドライバ再ロードを確認");
  if (ReopenPort() != 1) {
    log_.Error(" リセットコマンド送信後のUSBポート再オープンに失敗しました。");
    return false;
  }
  sharedPort_.SetResetFlags(0);
  return true;
}

// Bytes that do not fit the answer are dropped; matching goes on at the same position.
bool CCommDevice::AwaitReset3Answer() {
  AnswerMatch answer = Reset3AnswerMatch();
  const bool answered = WaitUntil(
      [&] {
        std::uint8_t byte = 0;
        if (TakeReceivedByte(&byte) == 0) {
          USB_RecvData();
          return false;
        }
        if (!answer.Feed(byte)) {
          LogData(kLogInfo, "リセットコマンド３送信後、受け捨てたデータ", &byte, 1, "RestorePrinter");
        }
        return answer.Complete();
      },
      kPowerChangeMs);
  if (answered) LogData(kLogInfo, "リセットコマンド３応答取得", kReset3Answer, sizeof kReset3Answer, "RestorePrinter");
  return answered;
}

int CCommDevice::RunPendingRestore() {
  const int mode = pendingRestore_.Get();
  if (mode < 0) return 0;
  pendingRestore_.Set(-1);
  return SendRestore(mode);
}

int CCommDevice::RestorePrinter(int mode) {
  if (errorRecovery_) return 0;
  if (receiveThreadId_.Get() == GetCurrentThreadId()) {
    // On the receive thread, inside its receive lock: taking the shared-port lock here would
    // invert the power monitor's order (shared port, then receive lock). The thread runs it
    // once it has given the receive lock back.
    pendingRestore_.Set(mode);
    return 0;
  }
  return SendRestore(mode);
}

int CCommDevice::SendRestore(int mode) {
  log_.Info("リセットコマンドを送信します。");
  if (PortHandle() == nullptr) return 1;
  if (IsParallelLink()) SetParallelMode(0);
  SetRestoring(1);
  if (serial_) sharedPort_.Lock(INFINITE);
  const bool reset3 = usb_ && fullReset_ == 0;
  const std::uint8_t* frame = reset3 ? kReset3Command : kResetCommand;
  const DWORD length = reset3 ? sizeof kReset3Command : sizeof kResetCommand;
  int result = 0;
  const ports::IoOutcome write = WritePort(frame, length, usb_ ? sendTimeout_ : INFINITE);
  if (write.Done()) LogData(kLogInfo, "", frame, write.bytes, "RestorePrinter");
  if (!write.Done() || write.bytes < length) {
    log_.Error("リセットコマンド送信タイムアウト");
    result = kRecoveryFailed;
    if (usb_) fullReset_ = 1;
  }
  Sleep(100);
  log_.Info("リセットコマンド送信完了");
  if (result == 0) {
    if (serial_) {
      if (!WaitUntil([this] { return IsPowerOn() == 0; }, kPowerChangeMs)) {
        log_.Error("リセットコマンド送信後、規程時間まっても電源オフを検知しませんでした。");
        result = kRecoveryFailed;
      } else if (log_.Info("電源オフを確認"), !WaitUntil([this] { return IsPowerOn() == 1; }, kPowerChangeMs)) {
        log_.Error("リセットコマンド送信後、規程時間まっても電源オフ→電源オンを検知しませんでした。");
        result = kRecoveryFailed;
      } else {
        log_.Info("電源オンを確認");
      }
    } else if (usb_ && !reset3) {
      if (ReloadUsbDriver(1)) {
        fullReset_ = 0;
      } else {
        fullReset_ = 1;
        // The handle is gone: the power flag drops, so the polled receive reopens the port
        // once the printer is back instead of timing out on a dead handle.
        SetPowerFlag(0);
        result = kRecoveryFailed;
      }
    } else if (usb_) {
      if (AwaitReset3Answer()) {
        fullReset_ = 0;
      } else {
        log_.Error("リセットコマンド３送信後、規程時間まってもリセットコマンド３応答を取得できませんでした。");
        if (mode == 0) {
          deviceState_->ReportOnline(false);
          SetPowerFlag(0);
          ForceClosePort();
        }
        fullReset_ = 1;
        result = kRecoveryFailed;
      }
    } else {
      const bool off = WaitUntil([this] { return CheckPortStatus() == 0; }, kPowerChangeMs);
      const bool on = off && WaitUntil([this] { return CheckPortStatus() == 1; }, kPowerChangeMs);
      if (on) {
        powerOnNoticeExpected_ = 1;
      } else {
        log_.Error(off ? "リセットコマンド送信後、規程時間まっても電源オンを検知しませんでした。"
                       : "リセットコマンド送信後、規程時間まっても電源オフを検知しませんでした。");
        result = kRecoveryFailed;
      }
    }
  }
  if (serial_) sharedPort_.Unlock();
  SetRestoring(0);
  return result;
}

// The serial power monitor: follows DSR every 100 ms; a printer that comes on is reset
// (with the receive thread paused) and the drawer words are raised for the drawer object.
void CCommDevice::DoPowerCheckThreadSerial(const win32::StopFlag& stop) {
  log_.Info("CCommDevice::DoPowerCheckThreadSerial");
  while (!stop.SleepFor(kPowerCheckPeriodMs)) {
    int now = IsSuspended() ? 0 : IsPowerOn();
    const int was = GetPowerFlag();
    if (was == 1 && now == 1) continue;
    if (now == 0) {
      if (GetRestoring()) {
        log_.Info("受信スレッドからのリセット送信による電源オフのため、これは無視しアプリケーションに通知しません。");
      } else {
        SetPowerFlag(0);
      }
      continue;
    }
    log_.Error("電源監視スレッド内で電源オンを検知しました。");
    const std::uint32_t drawer = sharedPort_.GetDrawerState();
    sharedPort_.Lock(INFINITE);
    ForceClosePort();  // waits for a read of the receive thread on the old handle to end
    ReopenPort();
    sharedPort_.SetResetFlags(1);
    sharedPort_.Unlock();
    sharedPort_.SetDrawerState(drawer);
    sharedPort_.Lock(INFINITE);
    if (errorRecovery_ && !keptData_.Get().empty()) {
      log_.Info("電源オンを検知したため、未送信データを破棄します。");
      DiscardKeptData();
    }
    {
      log_.Info(" 電源監視スレッド内で、受信スレッドをクリティカルセクションにより一時停止させます。");
      win32::Lock receive(receiveLock_);
      log_.Info(" 電源監視スレッド内で、受信スレッドをクリティカルセクションによる排他権獲得成功");
      const ports::IoOutcome write = WritePort(kResetCommand, sizeof kResetCommand);
      if (!write.Done()) {
        log_.Error(LogText("WriteFile(電源監視スレッド内)  の GetLastError = %d", static_cast<int>(write.error)));
      }
      log_.Info(" 電源監視スレッド内で、リセットコマンド送信処理成功");
      LogData(kLogInfo, "送信データ", kResetCommand, sizeof kResetCommand, "DoPowerCheckThreadSerial");
      Sleep(100);
      if (!WaitUntil([this] { return IsPowerOn() == 0; }, kPowerChangeMs)) {
        log_.Error("リセットコマンド送信後、規程時間まっても電源オフを検知しませんでした。（電源監視スレッド）");
        now = 0;
      } else if (!WaitUntil([this] { return IsPowerOn() == 1; }, kPowerChangeMs)) {
        log_.Error("リセットコマンド送信後、規程時間まっても電源オフ→電源オンを検知しませんでした。（電源監視スレッド）");
        now = 0;
      }
      if (now == 0) log_.Error("電源オフ状態を継続させ、再度リセットコマンドを送信します。");
      sharedPort_.Unlock();
    }
    SetPowerFlag(now);
    powerRestored_.Set(1);
  }
  log_.Info("CCommDevice::DoPowerCheckThreadSerial Exit");
}

}  // namespace rz::opos
