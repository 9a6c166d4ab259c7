// The LAN power monitor: pings the printer about once a second, reports it off and on to the
// device state, and restores the connection when a printer that was off answers again.
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/reset_frames.h"

namespace rz::opos {
namespace {

// The pause is added to the time of the ping and of any recovery, so a cycle lasts longer than
// this.
constexpr DWORD kCyclePauseMs = 1000;

}  // namespace

// The thread body captures this, so the link object must outlive the thread.
int CCommDeviceLAN::StartPowerCheckThread() {
  return powerCheckThread_.Start([this](const win32::StopFlag& stop) { DoPowerCheckThreadLAN(stop); });
}

int CCommDeviceLAN::StopPowerCheckThread() { return powerCheckThread_.Stop(log_); }

// Only stores the flag. The monitor treats a suspended cycle as an unanswered ping, so after
// resuming, the first answered ping can run the full recovery.
void CCommDeviceLAN::OnPowerBroadcast(int suspended) {
  log_.Info(suspended ? "サスペンド・スタンバイ状態へ遷移しました。" : "サスペンド・スタンバイ状態から復帰しました。");
  suspended_.Set(suspended);
}

void CCommDeviceLAN::DoPowerCheckThreadLAN(const win32::StopFlag& stop) {
  log_.Info("CCommDeviceLAN::DoPowerCheckThreadLAN");
  while (!stop.IsSet()) {
    {
      // GiveUpHungWrite takes the same lock around its restore, so the two cannot reconnect at
      // once. It is released before the pause to let the other side in.
      win32::Lock cycle(powerCheck_);
      int pinged = Kw().KwSendICMP(printerAddress_.c_str()) != 0 ? 1 : 0;
      if (suspended_.Get() != 0) pinged = 0;
      powerOn_.Set(pinged);
      // This is the state left by the previous cycle. If a ping fails in cycle 1, that cycle still
      // reports online and stores 0; cycle 2 reports offline and, if the ping answers, recovers;
      // cycle 3 reports online again.
      const int online = printerOnline_.Get();
      if (deviceState_ != nullptr) deviceState_->ReportOnline(online != 0);  // a change shows one cycle late
      if (online == 0 && pinged != 0) {
        // printerOnline_ is left to the recovery here. Setting it from the ping alone would hide a
        // failed recovery; as long as it stays 0, the next answered ping tries again.
        RecoverComeBackPrinter(pinged);
      } else {
        printerOnline_.Set(pinged);
      }
    }
    stop.SleepFor(kCyclePauseMs);
  }
  log_.Info("CCommDeviceLAN::DoPowerCheckThreadLAN Exit");
}

// A printer that was off answers again: whatever it still holds is cancelled, the port is
// reopened and the printer reset. The receive thread is kept out meanwhile.
void CCommDeviceLAN::RecoverComeBackPrinter(int pinged) {
  log_.Error(" 電源監視スレッド内で電源オフ→オンを検知しました。");
  log_.Info(" 電源監視スレッド内で、リストア処理開始フラグをセット");
  restoring_.Set(1);
  // Lock order is powerCheck_, then the port mutex, then receiveLock_. If the mutex cannot be had,
  // printerOnline_ stays 0 and a later cycle retries.
  if (!HoldPortMutexForRecovery("DoPowerCheckThread", true)) {
    log_.Error(" 電源監視スレッド内で、KwWritePort のロック解除に失敗しました。");
  } else {
    log_.Info(" 電源監視スレッド内で、送信スレッドをクリティカルセクションによる排他権獲得成功");
    {
      win32::Lock receiving(receiveLock_);
      if (Kw().KwSendCancel(printerAddress_.c_str()) == 0) {
        log_.Error(" 電源監視スレッド内でプリンタバッファクリア処理失敗(KwSendCancel)");
        log_.Error(" 内部状態を電源断状態に設定");
        printerOnline_.Set(0);
      } else {
        log_.Info(" 電源監視スレッド内でプリンタバッファクリア処理成功(KwSendCancel)");
        log_.Info(" 電源監視スレッド内で通信ポートクローズ処理開始(KwClosePort)");
        if (DoPowerCheckThread(true)) {
          printerOnline_.Set(pinged);
        } else {
          log_.Error(" 内部状態を電源断状態に設定");
          printerOnline_.Set(0);
        }
      }
    }
    log_.Info(" 電源監視スレッド内で、送信スレッドのクリティカルセクションを解放開始");
    ReleasePortMutex();
    log_.Info(" 電源監視スレッド内で、送信スレッドのクリティカルセクションを解放終了");
  }
  log_.Info(" 電源監視スレッド内で、リストア処理開始フラグを終了にセット");
  restoring_.Set(0);
}

bool CCommDeviceLAN::DoPowerCheckThread(bool reset3) {
  if (!ReopenPort("DoPowerCheckThread", true)) return false;
  log_.Info(" 電源監視スレッド内で、KwWritePort開始");
  // Read only after ReopenPort, since reopening may have changed the port.
  const long port = port_.Get();
  if (!IsPort(port)) {
    log_.Error("ハンドルが無効なため、KwWritePort の実行をスキップします。");
    return false;
  }
  const std::uint8_t* frame = reset3 ? kReset3Command : kResetCommand;
  const long length = reset3 ? sizeof kReset3Command : sizeof kResetCommand;
  long sent = 0;
  const long written = Kw().KwWritePort(port, frame, length, &sent);
  log_.Info(LogText(" 電源監視スレッド内で、KwWritePort終了 = %d", static_cast<int>(written)));
  if (written == 0) {
    log_.Error(" 電源監視スレッド内で、RESET3 データ送信処理失敗(KwWritePort)");
    return false;
  }
  // A command sent in part counts as a failure, because the printer cannot be taken as reset.
  if (sent < length) {
    log_.Error(" KwWritePort でデータをすべて送信できませんでした。内部状態を電源断状態に変更します。");
    return false;
  }
  log_.Info(reset3 ? " 電源監視スレッド内で、RESET3 データ送信処理成功(KwWritePort)"
                   : " 電源監視スレッド内で、RESET データ送信処理成功(KwWritePort)");
  log_.Data(kLogInfo, "", frame, static_cast<std::size_t>(length), "DoPowerCheckThread");
  // Only RESET3 has an answer to wait for. RecoverComeBackPrinter holds receiveLock_ during this
  // call, so the receive thread cannot consume that answer first.
  return !reset3 || AwaitReset3Answer("DoPowerCheckThread");
}

}  // namespace rz::opos
