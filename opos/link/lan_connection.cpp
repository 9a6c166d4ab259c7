// The LAN connection: Connect and Disconnect, the port mutex, the recovery and the threads that
// cancel a hung write.
#include <algorithm>

#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/reset_answer_match.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

constexpr std::size_t kAddressLength = 32;
constexpr DWORD kAfterOpenMs = 500;
constexpr DWORD kAfterFailedConnectMs = 100;
constexpr DWORD kRestoreWaitPollMs = 10;
constexpr DWORD kReset3AnswerMs = 5000;

}  // namespace

bool CCommDeviceLAN::TakePortMutex(DWORD timeoutMs) {
  // An abandoned mutex (its holder died inside a write) is owned now, like any other.
  return portMutex_ != nullptr && win32::Holds(portMutex_->Wait(timeoutMs));
}

void CCommDeviceLAN::ReleasePortMutex() {
  if (portMutex_ != nullptr) portMutex_->Release();
}

void CCommDeviceLAN::ReportOffline() {
  if (deviceState_ != nullptr) deviceState_->ReportOnline(false);
}

bool CCommDeviceLAN::WriteLocked(const std::uint8_t* data, std::size_t length, long* sent, const char* method) {
  *sent = 0;
  const long port = port_.Get();
  if (!IsPort(port)) {
    log_.Error("  ハンドルが無効なため、KwWritePort の実行をスキップします。");
    return false;
  }
  const bool held = TakePortMutex(INFINITE);
  const long written = Kw().KwWritePort(port, data, static_cast<long>(length), sent);
  if (held) ReleasePortMutex();
  if (written != 0) log_.Data(kLogInfo, "", data, length, method);
  return written != 0;
}

bool CCommDeviceLAN::ReadOnce(std::uint8_t* buffer, long capacity, long* received) {
  *received = 0;
  const long port = port_.Get();
  if (!IsPort(port)) {
    log_.Error("  ハンドルが無効なため、KwGetError の実行をスキップします。");
    return false;
  }
  if (Kw().KwRecvPort(port, buffer, capacity, received) != 0) {
    *received = std::clamp(*received, 0L, capacity);  // the library's count, held to the buffer
    return true;
  }
  const long error = Kw().KwGetError(port);
  if (error == 0) return true;  // nothing was waiting
  *received = 0;
  log_.Error(LogText("  RecvPort でエラーが発生しました。エラーコード = %d", static_cast<int>(error)));
  return false;
}

// 3B 33 00 after RESET3; other bytes are dropped with the match kept where it is.
bool CCommDeviceLAN::AwaitReset3Answer(const char* method) {
  const ULONGLONG start = GetTickCount64();
  AnswerMatch answer = Reset3AnswerMatch();
  for (;;) {
    std::uint8_t byte = 0;
    long received = 0;
    if (HasPort()) Kw().KwRecvPort(port_.Get(), &byte, 1, &received);
    if (received == 1 && answer.Feed(byte)) {
      if (answer.Complete()) {
        log_.Data(kLogInfo, "リセットコマンド３応答取得", kReset3Answer, sizeof kReset3Answer, method);
        return true;
      }
      continue;
    }
    if (received == 1) {
      log_.Data(kLogInfo, "リセットコマンド３送信後、受け捨てたデータ", &byte, 1, method);
    } else {
      Sleep(1);
    }
    if (GetTickCount64() - start > kReset3AnswerMs) {
      log_.Error("リセットコマンド３送信後、規程時間まってもリセットコマンド３応答を取得できませんでした。");
      if (answer.Matched() > 0) {
        log_.Data(kLogError, "タイムアウトまでに受信したリセットコマンド３応答", kReset3Answer, answer.Matched(), method);
      }
      return false;
    }
  }
}

int CCommDeviceLAN::Connect(const std::string& address, long sendTimeout, int skipReset) {
  portMutex_ = std::make_unique<win32::NamedMutex>("VO66RUZA_201009101431307" + settings_->port);
  sendTimeout_ = sendTimeout;
  noErrorRecovery_ = settings_->errorRecoveryOff;
  restoring_.Set(0);
  outputComplete_.Set(1);
  if (apartment_ == 0) log_.Info(" シングル・スレッド・アパートメント用の初期化処理を行います。");
  printerAddress_ = address.substr(0, kAddressLength);
  bool connected = false;
  // The health check reads the last ping before the power monitor's first one too.
  powerOn_.Set(Kw().KwSendICMP(printerAddress_.c_str()) != 0 ? 1 : 0);
  if (powerOn_.Get() == 0) {
    log_.Error(apartment_ == 0 ? " KwSendICMP 実行で、対象プリンタが見つからないため終了します。"
                               : " 実行時に、電源断を確認したため終了します。");
  } else if (noErrorRecovery_) {
    // No recovery to open the port: open it here, or nothing at all could be exchanged.
    connected = ReopenPort("Connect", false);
  } else if (RestorePrinter(0, 0, skipReset) == 0) {
    connected = true;
  } else {
    log_.Error(" SendCancel 失敗のため、エラー終了します。");
  }
  if (connected) {
    suspended_.Set(0);
    CreateDrawerStatusMemory();
    return OPOS_SUCCESS;
  }
  if (HasPort()) Kw().KwClosePort(port_.Get());
  port_.Set(0);
  portMutex_.reset();
  Sleep(kAfterFailedConnectMs);
  return OPOS_E_NOHARDWARE;
}

int CCommDeviceLAN::Disconnect() {
  if (HasPort()) {
    log_.Info(" Disconnect内にて、KwClosePortの実行開始");
    const long closed = Kw().KwClosePort(port_.Get());
    log_.Info(LogText(" Disconnect内にてKwClosePortの実行終了 = %d", static_cast<int>(closed)));
    if (closed == 0) log_.Error(" KwClosePortに失敗しました。");
  } else {
    log_.Info(" Disconnect内にて、KwClosePortの実行前にハンドルが不正のため処理をスキップします。");
  }
  port_.Set(0);
  ReleaseDrawerStatusMemory();
  portMutex_.reset();
  suspended_.Set(0);
  return 0;
}

// Closes the port when one is open and opens it again with ICMP use on. The caller holds the
// port mutex and the receive lock (or no thread runs yet).
bool CCommDeviceLAN::ReopenPort(const char* method, bool monitorTexts) {
  const std::string prefix = monitorTexts ? " 電源監視スレッド内で" : LogText(" %s関数内で", method);
  if (HasPort()) {
    const long closed = Kw().KwClosePort(port_.Get());
    port_.Set(0);
    if (closed == 0) {
      log_.Error(prefix + "通信ポートクローズ処理失敗(KwClosePort)");
      return false;
    }
    log_.Info(prefix + "通信ポートクローズ処理成功(KwClosePort)");
  } else {
    log_.Info(prefix + "通信ポートクローズ処理(KwClosePort)を無効なハンドルを保持しているため、スキップします。");
    port_.Set(0);
  }
  log_.Info(prefix + "通信ポートオープン処理開始(KwOpenPort)");
  const long port = Kw().KwOpenPort(printerAddress_.c_str());
  if (!IsPort(port)) {
    log_.Error(prefix + "通信ポートオープン処理失敗(KwOpenPort)");
    port_.Set(0);
    return false;
  }
  port_.Set(port);
  log_.Info(prefix + "通信ポートオープン処理成功(KwOpenPort)");
  if (Kw().KwSetUseICMP(1) == 0) {
    log_.Error(prefix + "ICMP検知処理失敗(KwSetUseICMP)");
    return false;
  }
  log_.Info(prefix + "ICMP検知処理成功(KwSetUseICMP)");
  Sleep(kAfterOpenMs);
  return true;
}

// Waits for the port mutex up to the send time-out; a write that hangs meanwhile is cancelled
// and the wait made once more.
bool CCommDeviceLAN::HoldPortMutexForRecovery(const char* method, bool monitorTexts) {
  const std::string prefix = monitorTexts ? " 電源監視スレッド内で、" : LogText(" %s関数内で、", method);
  log_.Info(prefix + "送信スレッドをクリティカルセクションにより一時停止させます。");
  const DWORD timeout = sendTimeout_ < 0 ? 0 : static_cast<DWORD>(sendTimeout_);
  if (TakePortMutex(timeout)) return true;
  log_.Info(monitorTexts ? " 電源監視スレッド内で、リセット用のスレッドを生成開始(KwWritePortがロックされてるため)"
                         : " SendCancel用のスレッドを生成開始(KwWritePortがロックされてるため)");
  const int cancelled = StartResetPrinterThread();
  log_.Info(LogText(" SendCancel用のスレッドを生成終了 = %d", cancelled == 0 ? 1 : 0));
  if (cancelled != 0 && !monitorTexts) return false;
  const bool held = TakePortMutex(timeout);
  log_.Info(LogText("%s送信スレッドをクリティカルセクションにより一時停止させます。(リトライ) = %d", prefix.c_str(),
                    held ? 1 : 0));
  return held;
}

int CCommDeviceLAN::RestorePrinter(int keepOnlineOnTimeout, int offlineOnCancelFailure, int skipReset) {
  if (noErrorRecovery_) return 0;
  if (receiveThreadId_.Get() == GetCurrentThreadId()) {
    // Inside the receive lock: the recovery's lock order (power check, port mutex, receive
    // lock) would be broken. It runs once the receive thread has let go of its lock.
    pendingRestore_.Set(RestoreArguments{keepOnlineOnTimeout, offlineOnCancelFailure, skipReset});
    return 0;
  }
  win32::Lock cycle(powerCheck_);  // a power-monitor cycle and a recovery never overlap
  log_.Info(" RestorePrinter関数開始");
  log_.Info(" RestorePrinter関数内で、リストア処理開始フラグをセット");
  restoring_.Set(1);
  while (outputComplete_.Get() == 0) Sleep(kRestoreWaitPollMs);
  bool ok = false;
  log_.Info(" SendCancel用のスレッドを生成開始");
  if (StartResetPrinterThread() != 0) {
    if (offlineOnCancelFailure) {
      printerOnline_.Set(0);
      ReportOffline();
    }
    log_.Info(" SendCancel用のスレッドを生成終了 = 0");
  } else {
    log_.Info(" SendCancel用のスレッドを生成終了 = 1");
    if (!HoldPortMutexForRecovery("RestorePrinter", false)) {
      printerOnline_.Set(0);
      ReportOffline();
      log_.Error(" RestorePrinter関数内で、送信スレッドをクリティカルセクションによる排他権獲得失敗のため、リストア処理を実行しませんでした。");
    } else {
      log_.Info(" RestorePrinter関数内で、送信スレッドをクリティカルセクションによる排他権獲得成功");
      {
        // The receive thread neither eats the reset answer nor reads a closed port.
        win32::Lock receiving(receiveLock_);
        ok = ReopenAndReset(keepOnlineOnTimeout != 0, skipReset != 0);
      }
      log_.Info(" RestorePrinter関数内で、送信スレッドのクリティカルセクションを解放開始");
      ReleasePortMutex();
      log_.Info(" RestorePrinter関数内で、送信スレッドのクリティカルセクションを解放終了");
    }
  }
  log_.Info(" プリンタリストア処理終了");
  log_.Info(" RestorePrinter関数内で、リストア処理開始フラグを終了にセット");
  restoring_.Set(0);
  log_.Info(" RestorePrinter関数終了");
  return ok ? 0 : OPOS_E_FAILURE;
}

// Steps 7 to 10 of the recovery: reopen the port and reset the printer with RESET3.
bool CCommDeviceLAN::ReopenAndReset(bool keepOnlineOnTimeout, bool skipReset) {
  log_.Info(" RestorePrinter関数内で通信ポートクローズ処理開始(KwClosePort)");
  bool ok = ReopenPort("RestorePrinter", false);
  if (ok && !skipReset) {
    const ResetOutcome reset = WriteReset3("RestorePrinter", "  RestorePrinter内で、");
    if (reset == ResetOutcome::kWriteFailed) return false;  // offline reported already
    ok = reset == ResetOutcome::kAnswered;
    if (reset == ResetOutcome::kNoAnswer) {
      ReportOffline();
      if (keepOnlineOnTimeout) return false;
    }
  }
  if (!ok) {
    printerOnline_.Set(0);
    ReportOffline();
  }
  return ok;
}

CCommDeviceLAN::ResetOutcome CCommDeviceLAN::WriteReset3(const char* method, const std::string& prefix) {
  log_.Info(prefix.substr(1) + "KwWritePort開始");
  const long port = port_.Get();
  if (!IsPort(port)) {
    log_.Error("ハンドルが無効なため、KwWritePort の実行をスキップします。");
    return ResetOutcome::kShort;
  }
  long sent = 0;
  const long written = Kw().KwWritePort(port, kReset3Command, sizeof kReset3Command, &sent);
  log_.Info(LogText("%sKwWritePort終了 = %d", prefix.c_str(), static_cast<int>(written)));
  if (written == 0) {
    log_.Error(prefix + "KwWritePortが失敗したため、内部状態を電源断状態に変更します。");
    printerOnline_.Set(0);
    ReportOffline();
    log_.Error(LogText("  エラーコード %d", static_cast<int>(Kw().KwGetError(port))));
    return ResetOutcome::kWriteFailed;
  }
  if (sent < static_cast<long>(sizeof kReset3Command)) {
    log_.Error("  KwWritePort でデータをすべて送信できませんでした。内部状態を電源断状態に変更します。");
    return ResetOutcome::kShort;
  }
  log_.Info(prefix + "RESET3 データ送信処理成功(KwWritePort)");
  log_.Data(kLogInfo, "", kReset3Command, sizeof kReset3Command, method);
  return AwaitReset3Answer(method) ? ResetOutcome::kAnswered : ResetOutcome::kNoAnswer;
}

int CCommDeviceLAN::RestorePrinterOnEnable() {
  const ResetOutcome reset = WriteReset3("RestorePrinter", "  DeviceEnabled=TRUEで、");
  if (reset == ResetOutcome::kAnswered) {
    log_.Info(" リセット３処理終了");
    return 1;
  }
  if (reset != ResetOutcome::kWriteFailed) {
    if (reset == ResetOutcome::kNoAnswer) ReportOffline();
    printerOnline_.Set(0);
    ReportOffline();
  }
  log_.Info(" リセット３処理終了");
  return 0;
}

// With recovery off nothing resets the printer; after the settings download it has restarted,
// so its port is opened afresh all the same.
int CCommDeviceLAN::ReopenPortAfterRestart() {
  if (!HoldPortMutexForRecovery("RestorePrinter", false)) return OPOS_E_FAILURE;
  bool ok = false;
  {
    win32::Lock receiving(receiveLock_);
    ok = ReopenPort("RestorePrinter", false);
  }
  ReleasePortMutex();
  return ok ? 0 : OPOS_E_FAILURE;
}

// ---- the cancel threads ----

int CCommDeviceLAN::RunCancelThread(LinkThread& thread, bool closePath) {
  const char* name = closePath ? "StartResetPrinterCloseThread" : "StartResetPrinterThread";
  log_.Info(LogText("%s 内でスレッド起動処理開始", name));
  if (thread.IsRunning()) return 0;
  log_.Info(LogText("%s 内でスレッド起動処理生成", name));
  long result = 0;
  log_.Info(LogText("%s 内でスレッド　レジューム処理開始", name));
  const int started = thread.Start([this, &result](const win32::StopFlag&) {
    log_.Info("  KwSendCancelを実行開始しました。");
    result = Kw().KwSendCancel(printerAddress_.c_str());
    log_.Info(LogText("  KwSendCancelを実行完了しました。 = %d", static_cast<int>(result)));
  });
  if (started != 0) return 2;
  log_.Info(LogText("%s 内でスレッド　レジューム処理終了", name));
  thread.Stop(log_);  // the body ignores the stop flag: this waits for its end
  if (closePath) return 0;
  return result != 0 ? 0 : 1;
}

int CCommDeviceLAN::StartResetPrinterThread() { return RunCancelThread(resetThread_, false); }
int CCommDeviceLAN::StartResetPrinterCloseThread() { return RunCancelThread(resetCloseThread_, true); }

}  // namespace rz::opos
