// The fixed exchanges with a LAN printer at enable, on the caller's thread before the link's
// threads start: READVARI, the real-time status, and the settings download.
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/decimal_text.h"
#include "opos/link/device_open.h"
#include "opos/link/printer_setting_block.h"
#include "opos/link/reset_answer_match.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

constexpr std::uint8_t kStatusRequest[] = {0x10, 0x04, 0x01};
// With the pauses of 1 ms and 500 ms in each attempt, a printer that never gives a matching answer
// holds the caller for at least 7 * 501 = 3507 ms.
constexpr int kStatusTries = 7;
constexpr DWORD kStatusAnswerWaitMs = 500;
constexpr long kGarbageChunk = 255;

}  // namespace

// Reports success as 0, as RecvReadVariData does, while CheckPrinterStatusLAN and
// SendPrinterSettingLAN report success as 1; callers must not mix the two conventions.
int CCommDeviceLAN::SendReadVariData() {
  long sent = 0;
  if (!WriteLocked(kReadVariRequest, sizeof kReadVariRequest, &sent, "SendReadVariData")) return OPOS_E_FAILURE;
  log_.Info(" SendReadVariData関数内でREADVARI コマンド送信処理成功(KwWritePort)");
  return 0;
}

// Makes a single read. A read that works but brings no bytes still returns 0 with *count at 0, so
// the caller has to look at the count to know whether an answer came.
int CCommDeviceLAN::RecvReadVariData(std::uint8_t* buffer, DWORD* count, DWORD capacity) {
  long received = 0;
  const bool read = ReadOnce(buffer, static_cast<long>(capacity), &received);
  *count = static_cast<DWORD>(received);
  if (!read) return OPOS_E_FAILURE;
  if (received > 0) log_.Data(kLogInfo, "受信データ", buffer, static_cast<std::size_t>(received), "RecvReadVariData");
  return 0;
}

int CCommDeviceLAN::CheckPrinterStatusLAN() {
  for (int attempt = 0; attempt < kStatusTries; ++attempt) {
    Sleep(1);
    std::uint8_t answer[8] = {};
    long sent = 0;
    if (!WriteLocked(kStatusRequest, sizeof kStatusRequest, &sent, "CheckPrinterStatusLAN")) return 0;
    log_.Info(" CheckPrinterStatusLAN関数内でステータス送信コマンド送信処理成功(KwWritePort)");
    Sleep(kStatusAnswerWaitMs);
    long received = 0;
    // A failed read or write ends the check at once; only a missing or unsuitable answer uses up
    // another attempt.
    if (!ReadOnce(answer, sizeof answer, &received)) return 0;
    // Only the first byte counts. Mask 0x93 keeps bits 7, 4, 1 and 0, of which just 4 and 1 may be
    // set, and bit 3 must be clear. So 0x12 and 0x16 are accepted, while 0x1A passes the mask but
    // has bit 3 set and leads to another attempt.
    if (received >= 1 && (answer[0] & 0x93) == 0x12 && (answer[0] & 0x08) == 0) return 1;
  }
  return 0;
}

bool CCommDeviceLAN::SendExchangeData(const std::uint8_t* data, std::size_t length) {
  long sent = 0;
  if (!WriteLocked(data, length, &sent, "SendExchangeData")) return false;
  log_.Info(" SendExchangeData関数内でプリンタ設定データ送信処理成功(KwWritePort)");
  return true;
}

// Input that never stops (a printer that keeps talking) ends the drain after ResetTimeout
// instead of holding the enable for ever.
bool CCommDeviceLAN::ReceiveGarbage_LAN() {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    std::uint8_t buffer[kGarbageChunk] = {};
    long received = 0;
    if (!ReadOnce(buffer, kGarbageChunk, &received)) return false;
    // An empty read is what ends the drain successfully.
    if (received == 0) return true;
    log_.Data(kLogInfo, "プリンタ設定データ送信前に受け捨てたデータ", buffer, static_cast<std::size_t>(received),
              "ReceiveGarbage_LAN");
    // The lower bound of 0 matters because the limit is compared unsigned: -1 would otherwise
    // become an enormous limit and the drain would have no practical end.
    if (GetTickCount64() - start > static_cast<ULONGLONG>(std::max<long>(ParseDecimal(settings_->resetTimeout), 0))) {
      log_.Error("プリンタ設定データ送信前の受信データが途切れません。");
      return false;
    }
    Sleep(1);
  }
}

// 3B 31 00 within ResetTimeout; a byte that breaks the match is tested again as a first byte.
bool CCommDeviceLAN::ResetCmdWait_LAN() {
  const ULONGLONG start = GetTickCount64();
  AnswerMatch notice = PowerOnNoticeMatch();
  for (;;) {
    std::uint8_t byte = 0;
    long received = 0;
    // Reads one byte at a time, so whatever follows the completed notice stays unread for later
    // readers.
    if (!ReadOnce(&byte, 1, &received)) return false;
    if (received == 1) {
      if (notice.Feed(byte)) {
        static const char* const kSteps[] = {"電源オン通知１バイト目取得", "電源オン通知２バイト目取得",
                                             "電源オン通知３バイト目取得"};
        log_.Data(kLogInfo, kSteps[notice.Matched() - 1], &byte, 1, "ResetCmdWait_LAN");
        if (notice.Complete()) return true;
      } else {
        log_.Data(kLogInfo, "電源オン通知待ち中に受け捨てたデータ", &byte, 1, "ResetCmdWait_LAN");
      }
    }
    // Compared signed, unlike the drain: a negative ResetTimeout gives up after the first read
    // that does not complete the notice. The test comes after the read, so at least one read is
    // made.
    if (static_cast<long long>(GetTickCount64() - start) > ParseDecimal(settings_->resetTimeout)) {
      log_.Error("プリンタ自己リセット待ちで、タイムアウトが発生しました。");
      return false;
    }
    Sleep(1);
  }
}

// The input is drained before the block goes out, so that stale bytes are not matched as the
// power-on notice awaited afterwards. Returns 1 only when that notice arrived in time.
int CCommDeviceLAN::SendPrinterSettingLAN(const CPrinterSettings& settings) {
  const std::vector<std::uint8_t> block = BuildPrinterSettingBlock(settings, deviceName_, SettingPort::Lan);
  if (!ReceiveGarbage_LAN()) return 0;
  log_.Data(kLogInfo, "PrinterSetting_LAN", block.data(), block.size(), "送信前データ");
  if (!SendExchangeData(block.data(), block.size())) return 0;
  return ResetCmdWait_LAN() ? 1 : 0;
}

// DoRecvThreadLAN hands the same nvramSize_ to its answer handling, so clear it before a new
// request or GetNvramSize may return the previous answer.
void CCommDeviceLAN::ClearNvramSize() {
  nvramSize_.Set(std::string());
  log_.Info("NVRAMサイズ確保領域初期化");
}

std::string CCommDeviceLAN::GetNvramSize() {
  const std::string size = nvramSize_.Get();
  log_.Info("取得したNVRAMサイズ = " + size);
  return size;
}

}  // namespace rz::opos
