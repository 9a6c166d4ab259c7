// The send thread of the serial link: writes the bytes that the data-output thread hands
// over, at most 1024 at a time, under the shared-port lock.
#include "opos/link/c_comm_device.h"
#include "opos/link/error_types.h"
#include "ports/overlapped_io.h"
#include "win32/unique_handle.h"

namespace rz::opos {
namespace {

// The power flag, the abort flag and the timeout are looked at between pieces, so this bounds what
// still goes out after one of them changes.
constexpr std::size_t kSerialPiece = 1024;

// Holds the shared-port lock for one request, with its log lines.
class PortLockForSend {
 public:
  PortLockForSend(CSharedPort& port, const LinkLog& log) : port_(port), log_(log) {
    log_.Info("送信スレッド　ミューテックス獲得");
    port_.Lock(INFINITE);
  }
  ~PortLockForSend() {
    port_.Unlock();
    log_.Info("送信スレッド　ミューテックス解除");
  }
  PortLockForSend(const PortLockForSend&) = delete;
  PortLockForSend& operator=(const PortLockForSend&) = delete;

 private:
  CSharedPort& port_;
  const LinkLog& log_;
};

}  // namespace

// Takes one request at a time by emptying the send list, then writes it piece by piece until it is
// done, given up or cut short by a flag.
void CCommDevice::DoSendThreadSerial(const win32::StopFlag& stop) {
  log_.Info("CCommDevice::DoSendThreadSerial");
  const win32::UniqueHandle writeEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const DWORD timeout = sendTimeout_;
  while (!stop.IsSet()) {
    std::optional<std::vector<std::uint8_t>> bytes;
    {
      win32::Lock lock(sendListLock_);
      // The swap leaves the shared list without a value, which marks it free for the next request.
      // The list lock covers only this step and is not held during the writes.
      bytes.swap(sendList_);
    }
    // No value means nothing was handed over. A list that is present but empty is a real request
    // and completes below without touching the port.
    if (!bytes) {
      handOver_.AwaitListFilled();
      continue;
    }
    handOver_.Progressed();  // the send list is empty again
    if (bytes->empty()) {
      SetSendError(0);
      SetOutputComplete(1);
      continue;
    }
    // Lives to the end of this pass of the outer loop, so one request goes out whole under the
    // lock, including the pauses between its pieces.
    PortLockForSend portLock(sharedPort_, log_);
    std::size_t offset = 0;
    ULONGLONG shortSince = 0;
    // Reads `offset` when called, so only the tail that was not written is kept. The send error is
    // set before completion is reported.
    const auto giveUp = [&](bool keep, int sendError, bool complete) {
      if (keep) {
        KeepUnsent(bytes->data() + offset, bytes->size() - offset);
        log_.Error("未送信データをバッファリングし、送信処理を終了します。");
      }
      SetSendError(sendError);
      if (complete) SetOutputComplete(1);
    };
    while (offset < bytes->size()) {
      if (GetPowerFlag() == 0) {
        log_.Error(" 電源OFFを検知したので、以降のデータは送信しません。");
        giveUp(false, 0, false);
        break;
      }
      // An abort counts as completion with error 0 in both cases; error recovery decides whether
      // the tail is kept or dropped.
      if (GetSendAbort()) {
        if (!errorRecovery_) log_.Error("未送信データを破棄し、送信処理を終了します。");
        giveUp(errorRecovery_ != 0, 0, true);
        break;
      }
      const DWORD piece = static_cast<DWORD>(std::min(kSerialPiece, bytes->size() - offset));
      const ports::IoOutcome write = WritePort(bytes->data() + offset, piece, INFINITE, writeEvent.Get());
      if (write.kind == ports::IoOutcome::Kind::kFailed && write.error == ERROR_INVALID_HANDLE) {
        // the port was closed under the request: an error, not success
        giveUp(false, kErrorPowerOff, false);
        break;
      }
      if (!write.Done()) log_.Info(LogText("WriteFile の GetLastError = %d", static_cast<int>(write.error)));
      const DWORD written = write.bytes;
      if (written > 0) {
        LogData(kLogInfo, "送信データ", bytes->data() + offset, written, "DoSendThreadSerial");
      } else {
        log_.Error("データを１バイトも送信できませんでした。");
      }
      offset += written;
      // The clock starts at the first short write and a full piece resets it. With a timeout of
      // 500, short writes go on until one is seen more than 500 ms after the first.
      if (written < piece) {
        if (shortSince == 0) {
          shortSince = GetTickCount64();
        } else if (GetTickCount64() - shortSince > timeout) {
          log_.Error("送信スレッド内でタイムアウトを検知しました。");
          if (!errorRecovery_) log_.Error("未送信データを破棄し、送信処理を終了します。");
          giveUp(errorRecovery_ != 0, kErrorTimeout, false);
          break;
        }
      } else {
        shortSince = 0;
      }
      if (offset == bytes->size()) {
        SetSendError(0);
        SetOutputComplete(1);
      } else {
        Sleep(1);
      }
    }
  }
  log_.Info("CCommDevice::DoSendThreadSerial Exit");
}

}  // namespace rz::opos
