// The worker threads of the LAN link: the data-output thread that takes the requests, the
// send thread that writes them through KwWritePort under the port mutex, and the receive
// thread that reads the printer's answers through KwRecvPort.
#include <utility>

#include "opos/link/answer_reader.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/link/link_answers.h"
#include "opos/link/request_completion.h"

namespace rz::opos {
namespace {

// Power and abort are checked between pieces, so this bounds how much is handed over after either
// changes. 2500 bytes go as 1024, 1024 and 452 when each piece is accepted whole.
constexpr std::size_t kLanPiece = 1024;

std::uint64_t Now() { return GetTickCount64(); }

}  // namespace

// Without a port the request is not queued and the result is 0. The event is set after the request
// is in the queue, so the woken output thread can find it.
std::int32_t CCommDeviceLAN::AddOutputRequest(std::unique_ptr<COutputRequest> request, bool normalQueue) {
  if (!HasPort()) return 0;
  const std::int32_t id = queues_.Add(std::move(request), normalQueue);
  if (dataReady_ != nullptr) SetEvent(dataReady_);
  return id;
}

RequestCompletion CCommDeviceLAN::Completion() {
  // The time-out is passed as a converted copy, and the output thread builds its completion object
  // once, so a later change of sendTimeout_ does not reach that object.
  return RequestCompletion(queues_, *deviceState_, log_, outputOwner_, static_cast<std::uint64_t>(sendTimeout_));
}

// Handles one request at a time: SendAndWaitLAN passes the bytes to the send thread and blocks
// until they are written and confirmed or an error ends the wait. The wait queue is looked after
// in each round, whether or not there was a request.
void CCommDeviceLAN::DoDataOutputThreadLAN(const win32::StopFlag& stop) {
  log_.Info("CCommDeviceLAN::DoDataOutputThreadLAN");
  const RequestCompletion completion = Completion();
  OutputOwner* last = nullptr;
  while (!stop.IsSet()) {
    const auto firmware = [this](const std::string& name) { DoUpdateFirmware(name); };
    if (auto request = TakeNextRequest(queues_, outputOwner_, last, dataReady_, firmware)) {
      completion.QueueForCompletion(*request);
      const std::int32_t result = SendAndWaitLAN(*request);
      // SendAndWaitLAN can return early with the flag still at 0; setting it here keeps a restore
      // that waits for output-complete from being held up.
      SetOutputComplete(1);
      // Ownership passes on here, so the request must not be used after this call.
      completion.FinishRequest(std::move(request), result, last, stop);
    }
    completion.WatchWaitQueue(stop);
  }
  SetOutputComplete(1);
  log_.Info("CCommDeviceLAN::DoDataOutputThreadLAN Exit");
}

// A write that has hung in the library for more than the send time-out: given up, and the
// connection restored unless a restore runs already.
void CCommDeviceLAN::GiveUpHungWrite() {
  log_.Error(" DoDataOutputThread関数内にて、KwWritePortのロックを検知");
  SetSendAbort(1);
  SetOutputComplete(1);
  // A restore already under way is left to finish; starting a second one would only repeat it. The
  // abort and output-complete flags are already set, so that restore can proceed.
  if (GetRestoring()) {
    log_.Info(" DoDataOutputThread関数内にて、リストア中を検知。データ破棄とデータ送信済みフラグをオン");
    log_.Info(" DoDataOutputThread関数内にて、メソッドをタイムアウトエラーに設定");
    return;
  }
  log_.Info("DoDataOutputThread関数内にて、KwWritePort がロックしている可能性があるため、RestorePrinterを実行します。");
  {
    win32::Lock cycle(powerCheck_);
    RestorePrinter(0, 1, 0);
  }
  log_.Info("DoDataOutputThread関数内にて、KwWritePort がロックしている可能性があるため、RestorePrinterを実行完了。");
}

// The start tick may be a moment ahead of this thread's reading of the clock: the difference
// is taken signed.
bool CCommDeviceLAN::WriteHangs() const {
  // The tick is read once, because the send thread may clear it at any moment. With a start of
  // 5000 and a clock reading of 4990, the signed difference is -10 and no hang is seen; unsigned
  // it would be 4294967286 ms.
  const DWORD started = GetWritePending();
  return started != 0 && static_cast<LONG>(GetTickCount() - started) > sendTimeout_;
}

// Works in three stages: hand the bytes to the send thread, wait until they are written, then wait
// for the printer's answer. Printer errors and a missing port are checked first, so nothing is
// handed over in those cases.
std::int32_t CCommDeviceLAN::SendAndWaitLAN(const COutputRequest& request) {
  SetSendError(0);
  if (const std::int32_t error = deviceState_->GetErrorType()) return error;
  if (!HasPort()) return kErrorPowerOff;
  // The flags must be set before sendList_ is filled. The send thread may start at once, and a
  // later reset could wipe out its result.
  SetOutputComplete(0);
  SetSendAbort(0);
  // A request with wantsCompletion starts at 1, so the last stage does not wait for an answer;
  // others start at 0 and wait for the receive thread to set the flag.
  SetAnswerReceived(request.wantsCompletion ? 1 : 0);
  {
    win32::Lock lock(sendListLock_);
    sendList_ = RequestCompletion::WithProcessIdRequest(request);
  }
  handOver_.ListFilled();
  const auto abortWith = [this](std::int32_t error) {
    SetSendAbort(1);
    return error;
  };
  for (;;) {  // until the send thread has taken it; a running restore waits for output-complete
    handOver_.AwaitProgress();
    win32::Lock lock(sendListLock_);
    if (!sendList_) break;
    // sendListLock_ stays held through this wait, so the send thread cannot take the list until
    // the restore is over. The flag then goes back to 0, or the next stage would take the data as
    // already written.
    if (GetRestoring()) {
      SetOutputComplete(1);
      while (GetRestoring()) Sleep(1);
      SetOutputComplete(0);
    }
  }
  while (GetOutputComplete() != 1) {
    if (const std::int32_t error = GetSendError()) {
      log_.Error(LogText(" DoDataOutputThread関数内にて、データ送信中のエラーを検知 = %d", static_cast<int>(error)));
      return error;
    }
    handOver_.AwaitProgress();
    if (const std::int32_t error = deviceState_->GetErrorType()) {
      log_.Error(LogText(" DoDataOutputThread関数内にて、データ送信中にプリンタのエラーを検知 = %d", static_cast<int>(error)));
      return abortWith(error);
    }
    if (WriteHangs()) {
      GiveUpHungWrite();
      return kErrorTimeout;
    }
  }
  // The clock starts only after the writing stage, so the time-out here covers the confirmation
  // alone.
  const std::uint64_t start = Now();
  for (;;) {
    if (Now() - start > static_cast<std::uint64_t>(sendTimeout_)) {
      SetSendAbort(1);
      log_.Error(LogText(" DoDataOutputThread関数内にて、データ送信中（印字確認）に送信タイムアウトを検知 = %d",
                         static_cast<int>(kErrorTimeout)));
      if (GetWritePending() != 0) {
        log_.Error(" DoDataOutputThread関数内にて、印字データ確認中のKwWritePortのロックを検知");
        GiveUpHungWrite();
      }
      return kErrorTimeout;
    }
    if (const std::int32_t error = deviceState_->GetErrorType()) return abortWith(error);
    if (const std::int32_t error = GetSendError()) return error;
    if (GetAnswerReceived() == 1) return kErrorNone;
    handOver_.AwaitProgress();
  }
}

void CCommDeviceLAN::DoSendThreadLAN(const win32::StopFlag& stop) {
  log_.Info("CCommDeviceLAN::DoSendThreadLAN");
  while (!stop.IsSet()) {
    if (const auto bytes = TakeSendList()) {
      // Wakes SendAndWaitLAN, which then finds the list gone and moves to its second stage.
      handOver_.Progressed();  // the send list is empty again
      SendPieces(*bytes);
    } else {
      handOver_.AwaitListFilled();
    }
  }
  log_.Info("CCommDeviceLAN::DoSendThreadLAN Exit");
}

std::optional<std::vector<std::uint8_t>> CCommDeviceLAN::TakeSendList() {
  win32::Lock lock(sendListLock_);
  // The swap under the lock leaves nullopt, the sign that the list was taken. An empty vector
  // still counts as a list, and SendPieces reports it complete at once.
  return std::exchange(sendList_, std::nullopt);
}

// Ends either with a send error or with output-complete; SendAndWaitLAN watches for both.
void CCommDeviceLAN::SendPieces(const std::vector<std::uint8_t>& bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (GetPowerFlag() == 0) {
      log_.Error(" 電源OFFを検知したので、以降のデータは送信しません。");
      SetSendError(kErrorPowerOff);
      return;
    }
    if (GetSendAbort()) {
      log_.Error("未送信データを破棄し、送信処理を終了します。");
      SetOutputComplete(1);
      return;
    }
    const long piece = static_cast<long>(std::min(kLanPiece, bytes.size() - offset));
    long sent = 0;
    // Taken anew for each piece, so a recovery can get in between pieces. The pending tick is set
    // only afterwards, so waiting for the mutex is not mistaken for a hung write.
    const bool held = TakePortMutex(INFINITE);
    const DWORD now = GetTickCount();
    SetWritePending(now != 0 ? now : 1);  // 0 means no write
    log_.Info("  送信スレッド内でKwWritePort 開始");
    const long port = port_.Get();
    long written = 0;
    if (IsPort(port)) {
      written = Kw().KwWritePort(port, bytes.data() + offset, piece, &sent);
    } else {
      log_.Error("  ハンドルが無効なため、KwWritePort の実行をスキップします。");
    }
    SetWritePending(0);
    log_.Info("  送信スレッド内でKwWritePort 終了");
    if (written == 0) {
      SetSendError(kErrorPowerOff);
      if (IsPort(port)) {
        if (const long error = Kw().KwGetError(port)) {
          log_.Error(LogText("  KwWritePort でエラーが発生しました。エラーコード = %d", static_cast<int>(error)));
        }
      } else {
        log_.Error("  ハンドルが無効なため、KwGetError の実行をスキップ");
      }
      if (held) ReleasePortMutex();
      // With the state at 0, the power monitor treats its next answered ping as a come-back and
      // recovers the connection.
      printerOnline_.Set(0);
      return;
    }
    if (held) ReleasePortMutex();
    log_.Data(kLogInfo, "送信データ", bytes.data() + offset, static_cast<std::size_t>(sent), "DoSendThreadLAN");
    // Advances by what the library accepted: if 600 of 1024 bytes were taken, the next piece
    // starts at offset 600.
    offset += static_cast<std::size_t>(sent);
  }
  // The error is cleared before completion is announced, since the waiting thread goes on to check
  // it as soon as it sees the flag.
  SetSendError(0);
  SetOutputComplete(1);
}

void CCommDeviceLAN::DoRecvThreadLAN(const win32::StopFlag& stop) {
  log_.Info("CCommDeviceLAN::DoRecvThreadLAN");
  LinkAnswers answers(LinkAnswerTargets{*deviceState_, queues_, outputOwner_, log_, nvramSize_,
                                        [this](int value) { SetAnswerReceived(value); },
                                        [this](bool open) { WriteDrawerStatus(open); }},
                      "DoRecvThreadLAN");
  AnswerParser parser(answers);
  AnswerReader reader(
      parser, answers, *deviceState_, log_, [this](std::uint8_t* byte) { return ReadByte(byte); },
      [this] { return GetPowerFlag(); }, static_cast<std::uint64_t>(sendTimeout_));
  while (!stop.IsSet()) {
    {
      // Held for one answer at a time, so that the power monitor can take over the input between
      // answers. The pending restore runs after the lock is released.
      win32::Lock lock(receiveLock_);
      reader.ReadOneAnswer(stop);
    }
    RunPendingRestore();
    Sleep(1);
  }
  log_.Info("CCommDeviceLAN::DoRecvThreadLAN Exit");
}

void CCommDeviceLAN::RunPendingRestore() {
  // Taking and clearing in one step makes each stored restore run once.
  const std::optional<RestoreArguments> pending = pendingRestore_.Exchange(std::nullopt);
  if (!pending) return;
  receiveThreadId_.Set(0);  // this call is outside the receive lock
  RestorePrinter(pending->keepOnlineOnTimeout, pending->offlineOnCancelFailure, pending->skipReset);
  receiveThreadId_.Set(GetCurrentThreadId());
}

// One byte through KwRecvPort; a failed read takes the printer as off.
bool CCommDeviceLAN::ReadByte(std::uint8_t* byte) {
  const long port = port_.Get();
  if (!IsPort(port)) {
    log_.Error("  ハンドルが無効なため、KwGetError の実行をスキップします。");
    printerOnline_.Set(0);
    return false;
  }
  long received = 0;
  // A successful call without a byte returns false but leaves the printer online; it just means
  // nothing has arrived.
  if (Kw().KwRecvPort(port, byte, 1, &received) != 0) return received == 1;
  // Only a nonzero error code marks the printer off, which leads the monitor to recover it on the
  // next answered ping.
  if (const long error = Kw().KwGetError(port)) {
    log_.Error(LogText("  RecvPort でエラーが発生しました。エラーコード = %d", static_cast<int>(error)));
    printerOnline_.Set(0);
  }
  return false;
}

}  // namespace rz::opos
