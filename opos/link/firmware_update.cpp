// The firmware update of the serial, USB and parallel link: its chunk writes under the
// shared-port lock, its wait for the printer's return and the fixed-read request of the
// version; the update itself is the links' shared one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/firmware_transfer.h"
#include "opos/link/shared_port_lock.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

// Largest single port write. A 5120-byte chunk goes out as 2048, 2048 and 1024 over USB, or as
// five pieces of 1024 otherwise.
constexpr std::size_t kUsbPiece = 2048;
constexpr std::size_t kPortPiece = 1024;
constexpr DWORD kPortRestartMs = 5000;
constexpr DWORD kPowerNoticeMs = 5000;

}  // namespace

// Does nothing when neither flag is set, so callers can poll on every link without a case of their
// own.
void CCommDevice::PollForFirmware() {
  if (usb_ || parallel_) RecvDataLocked();
}

// Any non-zero wanted means on. The poll comes before the flag is read, so an answer that changes
// it counts in the same round.
bool CCommDevice::WaitForPowerFlag(int wanted, DWORD limitMs) {
  return WaitUntil(
      [&] {
        PollForFirmware();
        return (GetPowerFlag() != 0) == (wanted != 0);
      },
      limitMs, 10);
}

int CCommDevice::DoUpdateFirmware(const std::string& fileName) {
  log_.Info("CCommDevice::DoUpdateFirmware Enter");
  // The callbacks capture this and are used only during the RunFirmwareUpdate call below, which
  // returns when the update is over.
  const FirmwareLink link{
      *deviceState_,
      log_,
      outputOwner_,
      deviceName_,
      usb_ ? resetTimeout_ : kPortRestartMs,
      sendTimeout_,
      [this] { PollForFirmware(); },
      [this] { return GetPowerFlag() != 0; },
      [this] {
        // Drops a glitch noted earlier; FirmwareWrite would otherwise take it for a power loss at
        // the first piece.
        if (parallel_ && !usb_) SetPowerGlitch(0);
      },
      [this](const std::uint8_t* data, std::size_t length) { return FirmwareWrite(data, length); },
      [this](DWORD restartMs) { return AwaitFirmwareRestart(restartMs); },
      [this] { return GetFirmwareVersion(); },
      [this] { RestorePrinter(0); },
  };
  const int result = RunFirmwareUpdate(link, fileName);
  log_.Info(LogText("CCommDevice::DoUpdateFirmware Exit (%d)", result));
  return result;
}

// After the printer went off: back on within 3 x the restart time; on the serial port also
// the power monitor's restored notice with no printer error.
int CCommDevice::AwaitFirmwareRestart(DWORD restartMs) {
  // Cleared before waiting, so that a notice left from an earlier power cycle can't satisfy the
  // check below.
  if (serial_) powerRestored_.Set(0);
  if (!WaitForPowerFlag(1, 3 * restartMs)) {
    log_.Error("UpdateFW 電源ＯＮ待ち時タイムアウト");
    return kFirmwareTimedOut;
  }
  if (serial_ && !WaitUntil([&] { return powerRestored_.Get() != 0 && deviceState_->GetErrorType() == 0; },
                            kPowerNoticeMs, 10)) {
    log_.Error("UpdateFW リセットコマンド終了待ちタイムアウト");
    return kFirmwareTimedOut;
  }
  return kFirmwareSent;
}

// Writes one chunk in pieces and checks power, glitch and printer error before each, so trouble
// stops the chunk between pieces.
int CCommDevice::FirmwareWrite(const std::uint8_t* data, std::size_t length) {
  const std::size_t pieceLimit = usb_ ? kUsbPiece : kPortPiece;
  std::size_t offset = 0;
  ULONGLONG firstWrite = 0;
  while (offset < length) {
    PollForFirmware();
    if (!GetPowerFlag()) return kFirmwarePowerLost;
    // A short power dip can leave the power flag on, so the glitch is checked separately. The
    // state is set to off here, which lets the restart wait look for a real return of power.
    if (parallel_ && !usb_ && GetPowerGlitch()) {
      SetPowerGlitch(0);
      deviceState_->ReportOnline(false);
      SetPowerFlag(0);
      log_.Error("  FirmwareWrite内で電源断（瞬断）を検知しました。");
      return kFirmwarePowerLost;
    }
    if (const std::int32_t error = deviceState_->GetErrorType()) {
      log_.Error(LogText("  DoUpdateFirmware 内で送信中プリンタエラー発生。内部エラー = %d", static_cast<int>(error)));
      return kFirmwareWriteFailed;
    }
    const DWORD piece = static_cast<DWORD>(std::min(pieceLimit, length - offset));
    ports::IoOutcome write;
    {
      // Held for one piece only; the polls, checks and sleeps between pieces run without the lock.
      SharedPortScope lock(sharedPort_);
      // Taken once the lock is held, so waiting for the first lock doesn't use up the send time.
      // The limit covers the whole chunk, not each piece.
      if (firstWrite == 0) firstWrite = GetTickCount64();
      write = WritePort(data + offset, piece, usb_ ? sendTimeout_ : INFINITE);
    }
    if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
      log_.Error("FirmwareWrite:データ送信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
    } else if (!write.Done()) {
      log_.Error(LogText("FirmwareWrite:WriteFile の GetLastError = %d", static_cast<int>(write.error)));
    }
    // A write of zero bytes is a failure too, since the offset would not move.
    if (!write.Done() || write.bytes == 0) return kFirmwareWriteFailed;
    LogData(kLogInfo, "FirmwareWrite", data + offset, write.bytes, "送信データ(ファームウェア)");
    // Advances by what was written: if 1500 of 2048 bytes went out, the next piece starts at 1500.
    offset += write.bytes;
    // Leaves before the time check, so a chunk whose last piece finishes late still counts as
    // sent.
    if (offset >= length) break;
    if (GetTickCount64() - firstWrite > sendTimeout_) {
      log_.Error("FirmwareWrite 送信タイムアウト");
      return kFirmwareWriteFailed;
    }
    Sleep(1);
  }
  return kFirmwareSent;
}

// Returns 1 when the request went out and 0 when it didn't, the reverse of the kFirmware codes,
// where 0 is success.
int CCommDevice::GetFirmwareVersion() {
  if (PortHandle() == nullptr) return 0;
  if (const std::int32_t error = deviceState_->GetErrorType()) {
    log_.Error(LogText("  GetFirmwareVersion 内で、実行前にプリンタがエラー状態であるため、データの送信を失敗させます。内部エラー = %d",
                       static_cast<int>(error)));
    return 0;
  }
  // Held over the whole request, so that its parts stay together if the port takes it in several
  // writes.
  SharedPortScope lock(sharedPort_);
  log_.Info("GetFirmwareVersion　ミューテックス獲得");
  const int sent = WriteVersionRequest();
  log_.Info("GetFirmwareVersion　ミューテックス解除");
  return sent;
}

// The 9-byte request, written until it is all out; the shared-port lock is held.
int CCommDevice::WriteVersionRequest() {
  const DWORD total = sizeof(kFirmwareVersionRequest);
  DWORD offset = 0;
  const ULONGLONG start = GetTickCount64();
  while (offset < total) {
    const ports::IoOutcome write =
        WritePort(kFirmwareVersionRequest + offset, total - offset, usb_ ? sendTimeout_ : INFINITE);
    if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
      log_.Error("GetFirmwareVersion:データ送信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
      return 0;
    }
    if (!write.Done()) {
      log_.Error(LogText("WriteFile の GetLastError = %d", static_cast<int>(write.error)));
      return 0;
    }
    // Unlike in FirmwareWrite, a finished write of zero bytes is no error here: it is tried again
    // after 100 ms until sendTimeout_ has passed.
    offset += write.bytes;
    if (offset >= total) break;
    if (GetTickCount64() - start > sendTimeout_) {
      log_.Error("DoGetFirmwareVersion 送信タイムアウト");
      return 0;
    }
    Sleep(100);
  }
  LogData(kLogInfo, "DoGetFirmwareVersion", kFirmwareVersionRequest, total, "送信データ");
  return 1;
}

}  // namespace rz::opos
