// The firmware update over the LAN: chunks of 1024 bytes written through the LAN library
// under the port mutex, the printer's restart seen by the power monitor, and the version
// request; the update itself is the links' shared one.
#include <algorithm>

#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/decimal_text.h"
#include "opos/link/firmware_transfer.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

constexpr std::size_t kLanFirmwarePiece = 1024;
constexpr DWORD kComeBackMs = 120000;
constexpr DWORD kAfterComeBackMs = 500;

}  // namespace

int CCommDeviceLAN::DoUpdateFirmware(const std::string& fileName) {
  log_.Info("CCommDeviceLAN::DoUpdateFirmware Enter");
  const FirmwareLink link{
      *deviceState_,
      log_,
      outputOwner_,
      deviceName_,
      static_cast<DWORD>(std::max<std::int32_t>(ParseDecimal(settings_->resetTimeout), 0)),
      static_cast<DWORD>(std::max<long>(sendTimeout_, 0)),
      nullptr,  // the receive thread keeps the flags current
      [this] { return GetPowerFlag() != 0; },
      nullptr,
      [this](const std::uint8_t* data, std::size_t length) { return FirmwareWrite(data, length); },
      [this](DWORD) { return AwaitFirmwareRestart(); },
      [this] { return GetFirmwareVersionLAN(); },
      [this] { RestorePrinter(0, 1, 0); },
  };
  const int result = RunFirmwareUpdate(link, fileName);
  log_.Info(LogText("CCommDeviceLAN::DoUpdateFirmware Exit (%d)", result));
  return result;
}

// The power monitor reconnects the printer that restarted with its new firmware.
int CCommDeviceLAN::AwaitFirmwareRestart() {
  if (!WaitUntil([this] { return GetPowerFlag() != 0; }, kComeBackMs, 10)) {
    log_.Error("UpdateFW 電源ＯＮ待ち時タイムアウト");
    return kFirmwareTimedOut;
  }
  Sleep(kAfterComeBackMs);
  return kFirmwareSent;
}

int CCommDeviceLAN::FirmwareWrite(const std::uint8_t* data, std::size_t length) {
  std::size_t offset = 0;
  ULONGLONG firstWrite = 0;
  while (offset < length) {
    if (!GetPowerFlag()) return kFirmwarePowerLost;
    if (const std::int32_t error = deviceState_->GetErrorType()) {
      log_.Error(LogText("  DoUpdateFirmware 内で送信中プリンタエラー発生。内部エラー = %d", static_cast<int>(error)));
      return kFirmwareWriteFailed;
    }
    if (firstWrite == 0) firstWrite = GetTickCount64();
    const long sent = WriteFirmwarePiece(data + offset, std::min(kLanFirmwarePiece, length - offset));
    if (sent <= 0) {
      log_.Error("FirmwareWrite内でWritePortに失敗");
      return kFirmwarePowerLost;
    }
    log_.Data(kLogInfo, "FirmwareWrite", data + offset, static_cast<std::size_t>(sent), "送信データ(ファームウェア)");
    offset += static_cast<std::size_t>(sent);
    if (offset >= length) break;
    if (GetTickCount64() - firstWrite > static_cast<ULONGLONG>(std::max<long>(sendTimeout_, 0))) {
      log_.Error("FirmwareWrite 送信タイムアウト");
      return kFirmwareWriteFailed;
    }
    Sleep(1);
  }
  return kFirmwareSent;
}

// One write under the port mutex, marked as pending so that a disable releases it when it
// hangs; the count sent, 0 when nothing was.
long CCommDeviceLAN::WriteFirmwarePiece(const std::uint8_t* data, std::size_t length) {
  const bool held = TakePortMutex(INFINITE);
  long sent = 0;
  const long port = port_.Get();
  if (IsPort(port)) {
    const DWORD now = GetTickCount();
    SetWritePending(now != 0 ? now : 1);
    if (Kw().KwWritePort(port, data, static_cast<long>(length), &sent) == 0) sent = 0;
    sent = std::clamp(sent, 0L, static_cast<long>(length));  // the library's count, held to the piece
    SetWritePending(0);
  } else {
    log_.Error("  ハンドルが無効なため、KwWritePort の実行をスキップします。");
  }
  if (held) ReleasePortMutex();
  return sent;
}

int CCommDeviceLAN::GetFirmwareVersionLAN() {
  if (const std::int32_t error = deviceState_->GetErrorType()) {
    log_.Error(LogText("  GetFirmwareVersionLAN 内で、実行前にプリンタがエラー状態であるため、データの送信を失敗させます。内部エラー = %d",
                       static_cast<int>(error)));
    return 0;
  }
  long sent = 0;
  return WriteLocked(kFirmwareVersionRequest, sizeof kFirmwareVersionRequest, &sent, "DoGetFirmwareVersionLAN") ? 1 : 0;
}

}  // namespace rz::opos
