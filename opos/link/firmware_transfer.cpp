// The firmware update that both links run: checks, the chunked transfer with its progress,
// the restart and the version check. The links lend their own writes, power tests and waits.
#include "opos/link/firmware_transfer.h"

#include <vector>

#include "opos/link/c_printer_device_state.h"
#include "opos/link/firmware_file.h"
#include "opos/link/link_log.h"
#include "opos/link/output_request.h"
#include "opos/link/wait_until.h"

namespace rz::opos {
namespace {

constexpr DWORD kFileChunk = 5120;
// Added only to the wait for power off: with restartMs 5000 a slow-restart model gets 35000 ms to
// go off.
constexpr DWORD kSlowRestartExtraMs = 30000;
constexpr long kProgressStart = 0;
constexpr long kComplete = 100;
constexpr long kFailed = 2201;
constexpr long kVersionSame = 2;

// One update run. It keeps only a reference to the FirmwareLink, so the link must outlive it;
// RunFirmwareUpdate uses a temporary that ends with the call.
class FirmwareUpdate {
 public:
  explicit FirmwareUpdate(const FirmwareLink& link) : link_(link) {}

  // Wraps Transfer so that each of its early returns ends in the same failure notice and, on
  // slow-restart models, the restore.
  int Run(const std::string& fileName) {
    Fire(kProgressStart);
    const int result = Transfer(fileName);
    if (result == kFirmwareSent) {
      Fire(kComplete);
    } else {
      Fire(kFailed);
      if (IsSlowRestartModel(link_.deviceName) && link_.restore) link_.restore();
    }
    return result;
  }

 private:
  void Fire(long value) const {
    if (link_.outputOwner != nullptr) link_.outputOwner->FireUpdateFirmwareStatus(value);
  }
  void Poll() const {
    if (link_.poll) link_.poll();
  }

  // The steps run in a fixed order and the first result other than kFirmwareSent ends the update.
  int Transfer(const std::string& fileName) {
    if (const int ready = CheckPrinterReady(); ready != kFirmwareSent) return ready;
    FirmwareFile file;
    if (const int opened = OpenFile(fileName, file); opened != kFirmwareSent) return opened;
    // Cleared before the first chunk, because SendFile takes any non-zero value as the printer's
    // refusal of this transfer.
    link_.deviceState.SetFirmwareUpdateStatus(0);
    if (link_.beforeTransfer) link_.beforeTransfer();
    bool printerWentOff = false;
    if (const int sent = SendFile(file, printerWentOff); sent != kFirmwareSent) return sent;
    file.Close();
    // When a write already met the power loss, the off phase has been seen; waiting for it again
    // could time out on a printer that is already back.
    if (!printerWentOff) {
      const DWORD offLimit = link_.restartMs + (IsSlowRestartModel(link_.deviceName) ? kSlowRestartExtraMs : 0);
      if (!WaitForPower(false, offLimit)) {
        link_.log.Error("UpdateFW 電源ＯＦＦ待ち時タイムアウト");
        return kFirmwareTimedOut;
      }
    }
    if (const int restarted = link_.awaitRestart(link_.restartMs); restarted != kFirmwareSent) return restarted;
    if (const int answered = AwaitVersion(); answered != kFirmwareSent) return answered;
    long compared = 0;
    // Sent bytes alone are no success: without an output owner, or with any comparison result but
    // kVersionSame, the update fails.
    if (link_.outputOwner == nullptr || link_.outputOwner->CheckFirmwareVersion(fileName, &compared) != 0 ||
        compared != kVersionSame) {
      return kFirmwareFailure;
    }
    return kFirmwareSent;
  }

  int CheckPrinterReady() const {
    // Polled first so that the power flag and error type below reflect answers already waiting.
    Poll();
    if (!link_.powerOn()) {
      link_.log.Error(LogText("  DoUpdateFirmware 内で、実行前にプリンタが電源ＯＦＦ状態であるため、データの送信を失敗させます。内部エラー = %d",
                              static_cast<int>(link_.deviceState.GetErrorType())));
      return kFirmwareFailure;
    }
    if (const std::int32_t error = link_.deviceState.GetErrorType()) {
      link_.log.Error(LogText("  DoUpdateFirmware 内で、実行前にプリンタがエラー状態であるため、データの送信を失敗させます。内部エラー = %d",
                              static_cast<int>(error)));
      return kFirmwareFailure;
    }
    return kFirmwareSent;
  }

  int OpenFile(const std::string& fileName, FirmwareFile& file) const {
    const FirmwareFile::Opened opened = file.Open(fileName);
    if (opened == FirmwareFile::Opened::kMissing) {
      link_.log.Error("  DoUpdateFirmware 内で、FWファイルのオープンに失敗しました。");
      return kFirmwareFailure;
    }
    if (opened == FirmwareFile::Opened::kTooBig) {
      link_.log.Error("  DoUpdateFirmware 内でオープンしたFWファイルが大き過ぎます。");
      return kFirmwareFailure;
    }
    return kFirmwareSent;
  }

  // Sends the file chunk by chunk and stops at the first failure. printerWentOff is set only when
  // a write reports lost power.
  int SendFile(FirmwareFile& file, bool& printerWentOff) const {
    std::vector<std::uint8_t> chunk;
    long lastProgress = kProgressStart;
    while (file.Remaining() > 0) {
      if (!file.ReadNext(chunk, kFileChunk)) {
        link_.log.Error("  DoUpdateFirmware 内で、FWファイルの読み込みに失敗しました。");
        return kFirmwareFailure;
      }
      const int written = link_.write(chunk.data(), chunk.size());
      // Lost power counts as the start of the restart, not as an error, even with bytes left; the
      // version comparison in Transfer then decides the outcome.
      if (written == kFirmwarePowerLost) {
        printerWentOff = true;
        return kFirmwareSent;
      }
      if (written != kFirmwareSent) return written;
      if (link_.deviceState.GetFirmwareUpdateStatus() != 0) {
        link_.log.Error("  DoUpdateFirmware 内で送信中 ASBのFWアップデートエラー受信");
        return kFirmwareFailure;
      }
      const DWORD sentBytes = file.Size() - file.Remaining();
      // Progress in tenths, widened to 64 bits because sentBytes * 10 can overflow a DWORD. For a
      // 51200-byte file the first 5120-byte chunk gives 1 and fires 10; step 10 is held back,
      // since Run fires kComplete only after the version check.
      const long progress = static_cast<long>((static_cast<std::uint64_t>(sentBytes) * 10) / file.Size());
      if (progress != lastProgress && progress != 10) Fire(progress * 10);
      lastProgress = progress;
    }
    return kFirmwareSent;
  }

  bool WaitForPower(bool on, DWORD limitMs) const {
    return WaitUntil(
        [&] {
          Poll();
          return link_.powerOn() == on;
        },
        limitMs, 10);
  }

  int AwaitVersion() const {
    // Raised before the request goes out, so that a quick answer finds it set; the wait below ends
    // when it drops. Both failure paths lower it again so that no stale wait remains.
    link_.deviceState.SetFirmwareVersionWait(true);
    if (!link_.requestVersion()) {
      link_.deviceState.SetFirmwareVersionWait(false);
      return kFirmwareFailure;
    }
    if (!WaitUntil(
            [&] {
              Poll();
              return !link_.deviceState.GetFirmwareVersionWait();
            },
            link_.versionWaitMs, 100)) {
      link_.deviceState.SetFirmwareVersionWait(false);
      link_.log.Error("FWバージョン受信待ちタイムアウト");
      return kFirmwareTimedOut;
    }
    return kFirmwareSent;
  }

  const FirmwareLink& link_;
};

}  // namespace

bool IsSlowRestartModel(const std::string& deviceName) {
  return deviceName.find("RZ240") != std::string::npos || deviceName.find("KM738") != std::string::npos;
}

int RunFirmwareUpdate(const FirmwareLink& link, const std::string& fileName) {
  return FirmwareUpdate(link).Run(fileName);
}

}  // namespace rz::opos
