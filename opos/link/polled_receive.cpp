// The polled receive of the USB and parallel link: follows the printer's power (resetting a
// printer that has come back) and reads and acts on what the printer has sent. The caller
// holds the shared-port lock.
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/polled_answers.h"
#include "opos/link/reset_frames.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

constexpr DWORD kParallelPowerPollMs = 50;
constexpr DWORD kUsbDriverPollMs = 10;
constexpr DWORD kTextBytePauseMs = 10;
constexpr DWORD kFramePauseMs = 100;

}  // namespace

int CCommDevice::RecvData() {
  if (!CheckPolledPower()) {
    deviceState_->ReportOnline(false);
    SetPowerFlag(0);
    return 0;
  }
  if (!usb_) SetParallelMode(0);
  int result = 0;
  if (GetPowerFlag() != 0 || ResetPrinterThatCameOn()) {
    // On the parallel port a power-on notice that follows a reset of ours is expected; any
    // other is a momentary power loss.
    const auto onPowerOnNotice = [this] {
      if (powerOnNoticeExpected_) {
        log_.Info("電源オン通知取得しましたが直前でリセットコマンドを送信しているので、瞬断とはみなしません。");
        powerOnNoticeExpected_ = 0;
      } else {
        log_.Info("電源オン通知取得");
        SetPowerGlitch(1);
      }
    };
    PolledAnswers answers(*this, usb_ ? std::function<void()>() : onPowerOnNotice);
    result = usb_ ? ReadAnswersUsb(answers) : ReadAnswersParallel(answers);
  }
  if (!usb_) SetParallelMode(0);
  return result;
}

int CCommDevice::ReopenKeepingDrawerState() {
  const std::uint32_t drawer = sharedPort_.GetDrawerState();
  const int reopened = ReopenPort();
  sharedPort_.SetDrawerState(drawer);
  return reopened;
}

// True when the printer is ready. A USB printer that has gone has its port closed for every
// user; one that has come back gets it reopened.
bool CCommDevice::CheckPolledPower() {
  bool ready = !IsSuspended() && CheckPortStatus() == 1;
  const bool powered = GetPowerFlag() != 0;
  if (powered && ready) {
    if (usb_ && sharedPort_.GetResetFlag() != 0) {
      if (ReopenKeepingDrawerState() == 1) {
        log_.Info("電源オン中ですが、ポート再オープン指示があったため、ポートの再オープンを実行し、成功しました。");
      } else {
        log_.Error("電源オン中ですが、ポート再オープン指示があったため、ポートの再オープンを実行し、失敗しました。");
      }
    }
  } else if (ready) {
    if (usb_ && ReopenKeepingDrawerState() != 1) {
      log_.Error("電源オン状態でしたがポートのオープンに失敗したため、電源オフ状態は継続します。");
      ready = false;
    }
    if (ready && errorRecovery_ && !keptData_.Get().empty()) {
      log_.Info("電源オンを検知したため、未送信データを破棄します。");
      DiscardKeptData();
    }
  }
  if (!ready && usb_) {
    SetPowerFlag(0);
    ForceClosePort();
  }
  return ready;
}

// The reset of a printer that has come back; true when it is back on line. A failure leaves
// the power flag at 0, so the next call tries again (on USB with the full reset).
bool CCommDevice::ResetPrinterThatCameOn() {
  // Parallel: the power-on notice that the printer sent as it came on is answered by this
  // reset; left waiting, it would clear the expectation meant for the reset's own notice, and
  // that one would then be taken for a momentary power loss.
  if (!usb_) RecvDataInisitlaize();
  const bool reset3 = usb_ && fullReset_ == 0;
  const std::uint8_t* frame = reset3 ? kReset3Command : kResetCommand;
  const DWORD length = reset3 ? sizeof kReset3Command : sizeof kResetCommand;
  const ports::IoOutcome write = WritePort(frame, length, usb_ ? sendTimeout_ : INFINITE);
  if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
    log_.Error("リセットコマンド送信中（電源オフ→オン）にWaitForSingleObject 実行後、タイムアウトを検知しました。");
  } else if (write.kind == ports::IoOutcome::Kind::kFailed) {
    log_.Error(LogText("WriteFile の GetLastError = %d", static_cast<int>(write.error)));
  }
  const DWORD written = write.Done() ? write.bytes : 0;
  if (written < length) {
    log_.Error(LogText(" RecvData内で、リセットコマンド送信処理失敗 送信済みデータ = %d", static_cast<int>(written)));
    log_.Error(" リセットコマンドが送信できなかったため、電源オフ状態は継続します。");
    if (written > 0) LogData(kLogError, "送信データ", frame, written, "RecvData");
    fullReset_ = 1;
    return false;
  }
  log_.Info(" RecvData内で、リセットコマンド送信処理成功");
  LogData(kLogInfo, "送信データ", frame, length, "RecvData");
  Sleep(kFramePauseMs);  // as the recovery does: the printer takes the frame before the port may close
  bool back = false;
  if (!usb_) {
    if (!WaitUntil([this] { return CheckPortStatus() == 0; }, kPowerChangeMs, kParallelPowerPollMs)) {
      log_.Error("リセットコマンド送信後、規程時間待機しても電源オフを検知しませんでした。");
      return false;
    }
    log_.Info("電源オフを確認");
    if (!WaitUntil([this] { return CheckPortStatus() == 1; }, kPowerChangeMs, kParallelPowerPollMs)) {
      log_.Error("リセットコマンド送信後、規程時間待機しても電源オンを検知しませんでした。");
      return false;
    }
    log_.Info("電源オンを確認");
    SetParallelMode(0);
    powerOnNoticeExpected_ = 1;
    back = true;
  } else if (!reset3) {
    back = ReloadUsbDriver(kUsbDriverPollMs);
  } else {
    back = AwaitReset3Answer();
    if (!back) log_.Error("リセットコマンド３送信後、規程時間まってもリセットコマンド３応答を取得できませんでした。");
  }
  if (!back) {
    if (usb_) log_.Error("電源オフ状態は継続します。");
    fullReset_ = 1;
    return false;
  }
  deviceState_->ReportOnline(true);
  SetPowerFlag(1);
  fullReset_ = 0;
  return true;
}

// USB: what the printer sent, as far as it has come; the call goes on after a process-id
// answer or a dropped byte and ends after any other message.
int CCommDevice::ReadAnswersUsb(PolledAnswers& answers) {
  USB_RecvData();
  for (;;) {
    std::uint8_t byte = 0;
    if (TakeReceivedByte(&byte) == 0) {
      // Only an open text answer or status block is worth one more read.
      if (!answers.InTextAnswer() && !answers.InStatusBlock()) break;
      USB_RecvData();
      if (TakeReceivedByte(&byte) == 0) break;
    }
    if (answers.Feed(byte) == PolledAnswers::Step::kEnd) break;
  }
  answers.Drop();
  return answers.ProcessIdSeen() ? 1 : 0;
}

// Parallel: one message, a byte per read; an open text answer waits for its next byte up to
// the send time-out.
int CCommDevice::ReadAnswersParallel(PolledAnswers& answers) {
  SetParallelMode(2);
  for (;;) {
    std::uint8_t byte = 0;
    const ports::IoOutcome read = ReadPortUntilItsTimeOut(&byte, 1);
    if (read.kind == ports::IoOutcome::Kind::kFailed) {
      log_.Error(LogText("ReadFile の GetLastError = %d", static_cast<int>(read.error)));
    }
    if (read.Done() && read.bytes == 1) {
      if (answers.Feed(byte) != PolledAnswers::Step::kInMessage) break;
      if (answers.InTextAnswer()) {
        SetParallelMode(0);
        SetParallelMode(2);
      }
      continue;
    }
    if (!answers.InTextAnswer() || GetTickCount64() - answers.TextStart() > sendTimeout_) break;
    Sleep(kTextBytePauseMs);
  }
  answers.Drop();
  return answers.ProcessIdSeen() ? 1 : 0;
}

}  // namespace rz::opos
