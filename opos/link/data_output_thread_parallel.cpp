// The data-output thread of the USB and parallel link: takes each request and writes it
// itself, in pieces, under the shared-port lock, reading the printer's answers by polling
// between the pieces and while it waits for the outcome.
#include <algorithm>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/link/shared_port_lock.h"

namespace rz::opos {
namespace {

constexpr std::size_t kUsbPiece = 2048;
constexpr std::size_t kParallelPiece = 1024;

using PortLock = SharedPortScope;

bool StopsPrinterOnPower(std::int32_t error) { return error == kErrorPowerOff || error == kErrorFatal; }

bool StopsPrinting(std::int32_t error) {
  return error == kErrorCoverOpen || error == kErrorPaperEnd || error == kErrorHeadHot || error == kErrorPaperLayout;
}

}  // namespace

int CCommDevice::StartDataOutputThreadParallel() {
  return parallelDataOutputThread_.Start([this](const win32::StopFlag& stop) { DoDataOutputThreadParallel(stop); });
}

int CCommDevice::RecvDataLocked() {
  PortLock lock(sharedPort_);
  return RecvData();
}

void CCommDevice::DoDataOutputThreadParallel(const win32::StopFlag& stop) {
  OutputOwner* last = nullptr;
  DiscardKeptData();
  KeepPowerOnNotices();
  while (!stop.IsSet()) {
    if (auto request = GetNextOutputData(last)) {
      QueueForCompletion(*request);
      const std::int32_t result =
          SendDataParallel(request->bytes, sendTimeout_, request->outputId, request->wantsCompletion);
      FinishRequest(std::move(request), result, last, stop);
    }
    RecvDataLocked();
    WatchWaitQueue(stop);
  }
  if (errorRecovery_) DiscardKeptData();
  ClearReceivedBytes();
}

std::int32_t CCommDevice::SendDataParallel(const std::vector<std::uint8_t>& data, DWORD timeoutMs,
                                           std::int32_t outputId, bool wantsCompletion) {
  if (PortHandle() == nullptr) return kErrorPowerOff;  // nothing can be sent: no success
  if (data.empty() && !wantsCompletion) return kErrorNone;  // a firmware request still asks for its answer
  std::vector<std::uint8_t> buffer = data;
  const ProcessIdRequest processId = MakeProcessIdRequest(outputId, wantsCompletion);
  buffer.insert(buffer.end(), processId.begin(), processId.end());
  SetPowerGlitch(0);
  SetAnswerReceived(0);
  PortLock lock(sharedPort_);
  const std::int32_t sent = SendPiecesParallel(buffer, timeoutMs);
  if (sent != kErrorNone) return sent;
  return AwaitCompletionParallel(timeoutMs, wantsCompletion);
}

// After a poll: the printer error that ends the send (keeping the unsent rest for a printing
// error when the error recovery flag asks for it), or kErrorNone.
std::int32_t CCommDevice::ErrorStoppingSend(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
  const std::int32_t error = deviceState_->GetErrorType();
  if (StopsPrinterOnPower(error)) {
    log_.Error("送信スレッド内で電源断を検知しました。");
    return error;
  }
  if (!StopsPrinting(error)) return kErrorNone;
  log_.Error("送信スレッド内でカバーオープン、ペーパーエンド、オーバーヒート、ブラックマークエラーのいずれかを検知しました。");
  if (errorRecovery_) {
    KeepUnsent(buffer.data() + offset, buffer.size() - offset);
    log_.Error("未送信データをバッファリングし、送信処理を終了します。");
  }
  return error;
}

std::int32_t CCommDevice::SendPiecesParallel(const std::vector<std::uint8_t>& buffer, DWORD timeoutMs) {
  const std::size_t pieceLimit = usb_ ? kUsbPiece : kParallelPiece;
  std::size_t offset = 0;
  ULONGLONG shortSince = 0;
  while (offset < buffer.size()) {
    RecvData();
    if (const std::int32_t error = ErrorStoppingSend(buffer, offset)) return error;
    const DWORD piece = static_cast<DWORD>(std::min(pieceLimit, buffer.size() - offset));
    if (!usb_ && GetPowerGlitch()) {
      SetPowerGlitch(0);
      deviceState_->ReportOnline(false);
      SetPowerFlag(0);
      log_.Error("送信スレッド内で電源断（瞬断）を検知しました。");
      return kErrorPowerOff;
    }
    const ports::IoOutcome write = WritePort(buffer.data() + offset, piece, usb_ ? timeoutMs : INFINITE);
    // A piece cut off at its time-out counts what the printer took: only the rest goes again.
    const DWORD written = write.bytes;
    if (!write.Done()) {
      if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
        log_.Error("データ送信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
      } else if (usb_) {
        log_.Error("データ送信中にWaitForSingleObject 実行後、オブジェクトの非シグナル状態を検知しました。");
      } else {
        log_.Error(LogText("GetOverlappedResult でエラー %d", static_cast<int>(write.error)));
      }
      RecvData();
      if (const std::int32_t error = ErrorStoppingSend(buffer, offset + written)) return error;
    }
    if (written > 0) LogData(kLogInfo, "送信データ", buffer.data() + offset, written, "SendDataParallel");
    if (written < piece) {
      if (shortSince == 0) {
        shortSince = GetTickCount64();
      } else if (GetTickCount64() - shortSince > timeoutMs) {
        log_.Error("送信スレッド内でタイムアウトを検知しました。");
        if (errorRecovery_) {
          KeepUnsent(buffer.data() + offset + written, buffer.size() - offset - written);
          log_.Error("未送信データをバッファリングし、送信処理を終了します。");
        }
        return kErrorTimeout;
      }
    } else {
      shortSince = 0;
    }
    offset += written;
    if (offset < buffer.size()) Sleep(1);
  }
  return kErrorNone;
}

// The wait after the last piece: a synchronous request waits for its process-id answer (the
// one with four spaces: an OutputID answer that comes meanwhile belongs to an earlier
// asynchronous request), an asynchronous one leaves the wait to the print-completion wait queue.
std::int32_t CCommDevice::AwaitCompletionParallel(DWORD timeoutMs, bool wantsCompletion) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (GetTickCount64() - start > timeoutMs) return kErrorTimeout;
    const bool answered = RecvData() == 1;
    if (wantsCompletion ? answered : GetAnswerReceived() == 1) return kErrorNone;
    if (const std::int32_t error = deviceState_->GetErrorType()) {
      log_.Error("送信スレッド内(印字完了確認待ち）でエラーを検知しました。");
      log_.Error("送信確認の続行不可のため、処理を終了します。");
      return error;
    }
    if (wantsCompletion) return kErrorNone;
    Sleep(1);
  }
}

}  // namespace rz::opos
