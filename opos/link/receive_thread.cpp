// The receive thread of the serial link: reads the printer's answers one byte at a time
// under the receive lock and acts on them.
#include "opos/link/answer_reader.h"
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/link_answers.h"
#include "ports/overlapped_io.h"

namespace rz::opos {
namespace {

// Whether a read brought its one byte; a failed read is logged (the port's read time-out is
// 10 ms; a closed port reads nothing).
bool GotByte(const ports::IoOutcome& read, const LinkLog& log) {
  if (read.kind == ports::IoOutcome::Kind::kFailed) {
    if (read.error != ERROR_INVALID_HANDLE) {
      log.Error(LogText("ReadFile の GetLastError = %d", static_cast<int>(read.error)));
    }
    return false;
  }
  return read.Done() && read.bytes == 1;
}

}  // namespace

void CCommDevice::DoRecvThreadSerial(const win32::StopFlag& stop) {
  log_.Info("CCommDevice::DoRecvThreadSerial");
  receiveThreadId_.Set(GetCurrentThreadId());
  LinkAnswers answers(*this, "DoRecvThreadSerial");
  AnswerParser parser(answers);
  AnswerReader reader(
      parser, answers, *deviceState_, log_, [this](std::uint8_t* byte) { return GotByte(ReadPort(byte, 1), log_); },
      [this] { return GetPowerFlag(); }, sendTimeout_);
  while (!stop.IsSet()) {
    {
      win32::Lock lock(receiveLock_);
      reader.ReadOneAnswer(stop);
    }
    // A recovery asked for while the receive lock was held runs now, outside it.
    RunPendingRestore();
    Sleep(1);
  }
  receiveThreadId_.Set(0);
  log_.Info("CCommDevice::DoRecvThreadSerial Exit");
}

}  // namespace rz::opos
