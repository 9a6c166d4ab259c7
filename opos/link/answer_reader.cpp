#include "opos/link/answer_reader.h"

#include "opos/link/c_printer_device_state.h"

namespace rz::opos {
namespace {

constexpr DWORD kStatusBytePauseMs = 10;

}  // namespace

void AnswerReader::ReadOneAnswer(const win32::StopFlag& stop) {
  deviceState_.ReportOnline(powerFlag_() != 0);
  // What the printer had begun to send before it went off is never finished: after the
  // restart it would be completed with the bytes of its first messages.
  if (powerFlag_() == 0 && !parser_.Idle()) {
    log_.Error("電源オフを検知したため、受信途中の応答を破棄します。");
    parser_.Reset();
  }
  while (powerFlag_() != 0) {
    std::uint8_t byte = 0;
    if (readByte_(&byte)) {
      parser_.Feed(byte);
      if (!parser_.InMessage()) break;
      continue;
    }
    if (parser_.InStatusBlock()) {
      if (powerFlag_() == 0) {
        log_.Error("ASB取得中に、0バイト受信し、電源オフ状態であるため、ループを終了します。");
      } else if (stop.IsSet()) {
        log_.Error("ASB取得中に、0バイト受信し、スレッド終了指示されたため、ループを終了します。");
      } else {
        Sleep(kStatusBytePauseMs);
        continue;
      }
      parser_.Reset();
      break;
    }
    parser_.NoByte(GetTickCount64() - answers_.TextStart(), textTimeoutMs_);
    if (!parser_.InTextAnswer()) break;
    Sleep(kStatusBytePauseMs);
  }
}

}  // namespace rz::opos
