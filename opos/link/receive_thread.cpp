// The receive thread of the serial link: reads the printer's answers under the receive lock
// and acts on them byte by byte.
#include <algorithm>

#include "opos/link/answer_reader.h"
#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/link_answers.h"
#include "opos/link/queued_bytes.h"
#include "ports/overlapped_io.h"
#include "win32/unique_handle.h"

namespace rz::opos {
namespace {

// How many bytes a read brought; a failed read is logged (the port's read time-out is 10 ms;
// a closed port reads nothing).
DWORD BytesRead(const ports::IoOutcome& read, const LinkLog& log) {
  if (read.kind == ports::IoOutcome::Kind::kFailed) {
    if (read.error != ERROR_INVALID_HANDLE) {
      log.Error(LogText("ReadFile の GetLastError = %d", static_cast<int>(read.error)));
    }
    return 0;
  }
  return read.Done() ? read.bytes : 0;
}

}  // namespace

void CCommDevice::DoRecvThreadSerial(const win32::StopFlag& stop) {
  log_.Info("CCommDevice::DoRecvThreadSerial");
  receiveThreadId_.Set(GetCurrentThreadId());
  LinkAnswers answers(*this, "DoRecvThreadSerial");
  AnswerParser parser(answers);
  const win32::UniqueHandle readEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // Each read takes what the port holds, at least one byte, so that an empty port waits out
  // its read time-out; the parser still gets the bytes one at a time.
  QueuedBytes received([&](std::uint8_t* buffer, std::size_t capacity) {
    const DWORD wanted = std::clamp<DWORD>(QueuedInputBytes(), 1, static_cast<DWORD>(capacity));
    return BytesRead(ReadPort(buffer, wanted, INFINITE, readEvent.Get()), log_);
  });
  AnswerReader reader(
      parser, answers, *deviceState_, log_, [&received](std::uint8_t* byte) { return received.Next(byte); },
      [this] { return GetPowerFlag(); }, sendTimeout_);
  while (!stop.IsSet()) {
    {
      win32::Lock lock(receiveLock_);
      // What came before the printer went off is not read on after it comes back.
      if (GetPowerFlag() == 0) received.Drop();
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
