// The firmware update of the serial, USB and parallel link: the file written in chunks on
// the data-output thread, the printer's restart awaited and its new version checked, with
// the StatusUpdate progress along the way; and the fixed-read request of the version.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/shared_port_lock.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

constexpr DWORD kFileChunk = 5120;
constexpr std::size_t kUsbPiece = 2048;
constexpr std::size_t kPortPiece = 1024;
constexpr DWORD kPortRestartMs = 5000;
constexpr DWORD kSlowRestartExtraMs = 30000;
constexpr DWORD kPowerNoticeMs = 5000;
constexpr long kProgressStart = 0;
constexpr long kComplete = 100;
constexpr long kFailed = 2201;
constexpr int kSent = 0;
constexpr int kWriteFailed = 106;
constexpr int kPowerLost = 108;
constexpr int kFailure = 111;
constexpr int kTimedOut = 112;
constexpr long kVersionSame = 2;
constexpr std::uint8_t kReadFix[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'F', 'I', 'X'};

// Models whose firmware update takes longer and that are brought back after a failure.
bool IsSlowRestartModel(const std::string& deviceName) {
  return deviceName.find("RZ240") != std::string::npos || deviceName.find("KM738") != std::string::npos;
}

}  // namespace

// A firmware file opened for sequential reading. Its size is taken once; reads never go past
// it, and a file of 4 GiB or more is refused.
class FirmwareFile {
 public:
  enum class Opened { kOk, kMissing, kTooBig };
  ~FirmwareFile() { Close(); }

  Opened Open(const std::string& name) {
    handle_ = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return Opened::kMissing;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) return Opened::kMissing;
    if (size.HighPart != 0) return Opened::kTooBig;
    size_ = size.LowPart;
    return Opened::kOk;
  }
  DWORD Size() const { return size_; }
  DWORD Remaining() const { return size_ - read_; }
  // The next min(limit, remaining) bytes; false when the read fails or comes up short.
  bool ReadNext(std::vector<std::uint8_t>& chunk, DWORD limit) {
    chunk.resize(std::min(limit, Remaining()));
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(chunk.size());
    if (!ReadFile(handle_, chunk.data(), wanted, &got, nullptr) || got != wanted) return false;
    read_ += got;
    return true;
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD size_ = 0;
  DWORD read_ = 0;
};

void CCommDevice::FireFirmwareStatus(long value) {
  if (outputOwner_ != nullptr) outputOwner_->FireUpdateFirmwareStatus(value);
}

void CCommDevice::PollForFirmware() {
  if (usb_ || parallel_) RecvDataLocked();
}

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
  FireFirmwareStatus(kProgressStart);
  const int result = TransferFirmware(fileName);
  if (result == kSent) {
    FireFirmwareStatus(kComplete);
  } else {
    FireFirmwareStatus(kFailed);
    if (IsSlowRestartModel(deviceName_)) RestorePrinter(0);
  }
  log_.Info(LogText("CCommDevice::DoUpdateFirmware Exit (%d)", result));
  return result;
}

int CCommDevice::TransferFirmware(const std::string& fileName) {
  PollForFirmware();
  if (!GetPowerFlag()) {
    log_.Error(LogText("  DoUpdateFirmware 内で、実行前にプリンタが電源ＯＦＦ状態であるため、データの送信を失敗させます。内部エラー = %d",
                       static_cast<int>(deviceState_->GetErrorType())));
    return kFailure;
  }
  if (const std::int32_t error = deviceState_->GetErrorType()) {
    log_.Error(LogText("  DoUpdateFirmware 内で、実行前にプリンタがエラー状態であるため、データの送信を失敗させます。内部エラー = %d",
                       static_cast<int>(error)));
    return kFailure;
  }
  FirmwareFile file;
  const FirmwareFile::Opened opened = file.Open(fileName);
  if (opened == FirmwareFile::Opened::kMissing) {
    log_.Error("  DoUpdateFirmware 内で、FWファイルのオープンに失敗しました。");
    return kFailure;
  }
  if (opened == FirmwareFile::Opened::kTooBig) {
    log_.Error("  DoUpdateFirmware 内でオープンしたFWファイルが大き過ぎます。");
    return kFailure;
  }
  deviceState_->SetFirmwareUpdateStatus(0);
  if (parallel_ && !usb_) SetPowerGlitch(0);
  bool printerWentOff = false;
  if (const int sent = SendFirmwareFile(file, printerWentOff); sent != kSent) return sent;
  file.Close();
  const DWORD restartMs = usb_ ? resetTimeout_ : kPortRestartMs;
  if (!printerWentOff) {
    const DWORD offLimit = restartMs + (IsSlowRestartModel(deviceName_) ? kSlowRestartExtraMs : 0);
    if (!WaitForPowerFlag(0, offLimit)) {
      log_.Error("UpdateFW 電源ＯＦＦ待ち時タイムアウト");
      return kTimedOut;
    }
  }
  if (const int restarted = AwaitFirmwareRestart(restartMs); restarted != kSent) return restarted;
  if (const int answered = AwaitFirmwareVersion(); answered != kSent) return answered;
  long compared = 0;
  if (outputOwner_ == nullptr || outputOwner_->CheckFirmwareVersion(fileName, &compared) != 0 ||
      compared != kVersionSame) {
    return kFailure;
  }
  return kSent;
}

int CCommDevice::SendFirmwareFile(FirmwareFile& file, bool& printerWentOff) {
  std::vector<std::uint8_t> chunk;
  long lastProgress = kProgressStart;
  while (file.Remaining() > 0) {
    if (!file.ReadNext(chunk, kFileChunk)) {
      log_.Error("  DoUpdateFirmware 内で、FWファイルの読み込みに失敗しました。");
      return kFailure;
    }
    const int written = FirmwareWrite(chunk.data(), chunk.size());
    if (written == kPowerLost) {
      printerWentOff = true;
      return kSent;
    }
    if (written != kSent) return written;
    if (deviceState_->GetFirmwareUpdateStatus() != 0) {
      log_.Error("  DoUpdateFirmware 内で送信中 ASBのFWアップデートエラー受信");
      return kFailure;
    }
    const DWORD sentBytes = file.Size() - file.Remaining();
    const long progress = static_cast<long>((static_cast<std::uint64_t>(sentBytes) * 10) / file.Size());
    if (progress != lastProgress && progress != 10) FireFirmwareStatus(progress * 10);
    lastProgress = progress;
  }
  return kSent;
}

// After the printer went off: back on within 3 x the restart time; on the serial port also
// the power monitor's restored notice with no printer error.
int CCommDevice::AwaitFirmwareRestart(DWORD restartMs) {
  if (serial_) powerRestored_.Set(0);
  if (!WaitForPowerFlag(1, 3 * restartMs)) {
    log_.Error("UpdateFW 電源ＯＮ待ち時タイムアウト");
    return kTimedOut;
  }
  if (serial_ && !WaitUntil([&] { return powerRestored_.Get() != 0 && deviceState_->GetErrorType() == 0; },
                            kPowerNoticeMs, 10)) {
    log_.Error("UpdateFW リセットコマンド終了待ちタイムアウト");
    return kTimedOut;
  }
  return kSent;
}

int CCommDevice::AwaitFirmwareVersion() {
  deviceState_->SetFirmwareVersionWait(true);
  if (!GetFirmwareVersion()) {
    deviceState_->SetFirmwareVersionWait(false);
    return kFailure;
  }
  if (!WaitUntil(
          [&] {
            PollForFirmware();
            return !deviceState_->GetFirmwareVersionWait();
          },
          sendTimeout_, 100)) {
    deviceState_->SetFirmwareVersionWait(false);
    log_.Error("FWバージョン受信待ちタイムアウト");
    return kTimedOut;
  }
  return kSent;
}

int CCommDevice::FirmwareWrite(const std::uint8_t* data, std::size_t length) {
  const std::size_t pieceLimit = usb_ ? kUsbPiece : kPortPiece;
  std::size_t offset = 0;
  ULONGLONG firstWrite = 0;
  while (offset < length) {
    PollForFirmware();
    if (!GetPowerFlag()) return kPowerLost;
    if (parallel_ && !usb_ && GetPowerGlitch()) {
      SetPowerGlitch(0);
      deviceState_->ReportOnline(false);
      SetPowerFlag(0);
      log_.Error("  FirmwareWrite内で電源断（瞬断）を検知しました。");
      return kPowerLost;
    }
    if (const std::int32_t error = deviceState_->GetErrorType()) {
      log_.Error(LogText("  DoUpdateFirmware 内で送信中プリンタエラー発生。内部エラー = %d", static_cast<int>(error)));
      return kWriteFailed;
    }
    const DWORD piece = static_cast<DWORD>(std::min(pieceLimit, length - offset));
    ports::IoOutcome write;
    {
      SharedPortScope lock(sharedPort_);
      if (firstWrite == 0) firstWrite = GetTickCount64();
      write = WritePort(data + offset, piece, usb_ ? sendTimeout_ : INFINITE);
    }
    if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
      log_.Error("FirmwareWrite:データ送信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
    } else if (!write.Done()) {
      log_.Error(LogText("FirmwareWrite:WriteFile の GetLastError = %d", static_cast<int>(write.error)));
    }
    if (!write.Done() || write.bytes == 0) return kWriteFailed;
    LogData(kLogInfo, "FirmwareWrite", data + offset, write.bytes, "送信データ(ファームウェア)");
    offset += write.bytes;
    if (offset >= length) break;
    if (GetTickCount64() - firstWrite > sendTimeout_) {
      log_.Error("FirmwareWrite 送信タイムアウト");
      return kWriteFailed;
    }
    Sleep(1);
  }
  return kSent;
}

int CCommDevice::GetFirmwareVersion() {
  if (PortHandle() == nullptr) return 0;
  if (const std::int32_t error = deviceState_->GetErrorType()) {
    log_.Error(LogText("  GetFirmwareVersion 内で、実行前にプリンタがエラー状態であるため、データの送信を失敗させます。内部エラー = %d",
                       static_cast<int>(error)));
    return 0;
  }
  SharedPortScope lock(sharedPort_);
  log_.Info("GetFirmwareVersion　ミューテックス獲得");
  const int sent = WriteVersionRequest();
  log_.Info("GetFirmwareVersion　ミューテックス解除");
  return sent;
}

// The 9-byte request, written until it is all out; the shared-port lock is held.
int CCommDevice::WriteVersionRequest() {
  const DWORD total = sizeof(kReadFix);
  DWORD offset = 0;
  const ULONGLONG start = GetTickCount64();
  while (offset < total) {
    const ports::IoOutcome write = WritePort(kReadFix + offset, total - offset, usb_ ? sendTimeout_ : INFINITE);
    if (write.kind == ports::IoOutcome::Kind::kTimedOut) {
      log_.Error("GetFirmwareVersion:データ送信中にWaitForSingleObject 実行後、タイムアウトを検知しました。");
      return 0;
    }
    if (!write.Done()) {
      log_.Error(LogText("WriteFile の GetLastError = %d", static_cast<int>(write.error)));
      return 0;
    }
    offset += write.bytes;
    if (offset >= total) break;
    if (GetTickCount64() - start > sendTimeout_) {
      log_.Error("DoGetFirmwareVersion 送信タイムアウト");
      return 0;
    }
    Sleep(100);
  }
  LogData(kLogInfo, "DoGetFirmwareVersion", kReadFix, total, "送信データ");
  return 1;
}

}  // namespace rz::opos
