/*
 * Asks a printer for its status outside a job and carries out cancel requests found in the status
 * block. A poll starts a job on the port monitor, drains old input, sends request 1 and then lets
 * each partial set of answers trigger the next request. The decoded code goes to the queue, the
 * block and lastStatus. The suspend event is checked between steps, so a poll can stop early, but
 * a job that was started below is still ended.
 */
#include "idle_poll.h"

#include "below_port.h"
#include "job_block.h"
#include "monitor_state.h"
#include "port_drain.h"
#include "printer_commands.h"
#include "receive_parser.h"
#include "status_codes.h"
#include "status_io.h"

namespace rz::zenqlm {
namespace {

constexpr DWORD kReceiveSize = 64;
constexpr DWORD kDrainPauseMs = 10;
constexpr DWORD kPollWriteTotalMs = 1000;
constexpr DWORD kRetryPauseMs = 100;
constexpr int kComRequestTries = 3;

// The port monitor's job brackets the poll.
bool StartBelowPoll(PortContext& port) {
  std::wstring printer = port.printerName;
  return port.below.pfnStartDocPort(port.belowPort, printer.data(), 1, 0, nullptr) != FALSE;
}

// A block the printer sent unasked is its status now.
void TakeUnaskedStatus(PortContext& port, std::span<const std::uint8_t> data) {
  if (const auto status = AutoStatusOfRead(data)) {
    port.statusFlags = status->paperNearEnd ? 1u : 0u;
    SetQueueStatusFor(port, status->code);
    WriteBlockStatus(port, status->code);
  }
}

// kUnavailable marks the queue as not available; kFailed leaves it alone and covers any failure on
// kinds other than COM and LPT.
enum class RequestResult { kSent, kUnavailable, kFailed };

RequestResult WriteRequest(PortContext& port, int n) {
  const RealTimeRequest request(n);
  const int tries = port.kind == PortKind::kCom ? kComRequestTries : 1;
  // COM gets up to three attempts with 100 ms between them; the other kinds get one.
  for (int attempt = 1;; ++attempt) {
    DWORD written = 0;
    const BOOL ok = port.below.pfnWritePort(port.belowPort, const_cast<BYTE*>(request.bytes), sizeof request.bytes,
                                            &written);
    if (ok && written == sizeof request.bytes) return RequestResult::kSent;
    // A short write can succeed without setting an error, so it is treated as a time-out.
    const DWORD error = ok ? ERROR_TIMEOUT : GetLastError();
    const bool noDevice = error == ERROR_TIMEOUT || error == ERROR_DEVICE_NOT_CONNECTED;
    const bool counts = noDevice && (port.kind == PortKind::kCom || port.kind == PortKind::kLpt);
    if (!counts) return RequestResult::kFailed;
    if (attempt >= tries) return RequestResult::kUnavailable;
    Sleep(kRetryPauseMs);
  }
}

// Collects the four real-time answers, asking for the next one as each arrives.
void CollectAnswers(PortContext& port, HANDLE printer) {
  // Counts empty reads in a row: USB gives up at the 101st, after about 10 seconds of pauses,
  // other kinds at the second.
  const int retryLimit = port.kind == PortKind::kUsb ? 100 : 1;
  RealTimeAnswers answers;
  std::optional<DecodedStatus> unasked;
  std::uint8_t buffer[kReceiveSize];
  int retries = 0;
  while (!SuspendEventSet(port)) {
    DWORD got = 0;
    const BOOL ok = ReadFromPort(port, buffer, kReceiveSize, &got);
    // An aborted read counts as an empty one and is retried; other errors end the collection.
    if (!ok && GetLastError() != ERROR_OPERATION_ABORTED) break;
    if (!ok || got == 0) {
      if (++retries > retryLimit) break;
      Sleep(kRetryPauseMs);
      continue;
    }
    retries = 0;
    const std::span<const std::uint8_t> data(buffer, got);
    if (IsProcessIdAnswer(data)) continue;
    answers.Take(data);
    if (const auto status = AutoStatusOfRead(data)) unasked = status;
    if (answers.Complete()) {
      DecodedStatus status = answers.Decode();
      // A block sent unasked wins over the polled answers: if they decode to 0 and the block said
      // 302, 302 is reported.
      if (unasked && unasked->code != status.code) status = *unasked;
      port.statusFlags = status.paperNearEnd ? 1u : 0u;
      SetQueueStatusFor(port, status.code, printer);
      WriteBlockStatus(port, status.code);
      port.lastStatus = status.code;
      return;
    }
    // With two answers held this asks for number 3. A failed request is not handled here; it shows
    // up as empty reads.
    if (answers.Count() > 0) WriteRequest(port, static_cast<int>(answers.Count()) + 1);
  }
  // Giving up changes lastStatus alone, and a suspended poll leaves even that untouched.
  if (!SuspendEventSet(port)) port.lastStatus = monitor::kStatusCommunicationError;
}

}  // namespace

void PollPrinterStatus(PortContext& port, HANDLE printer) {
  if (!StartBelowPoll(port)) {
    SetQueueBits(port, kQueueNotAvailable, printer);
    return;
  }
  // Bytes left from earlier must go first, or they could be taken for answers to the requests
  // below.
  DrainInput(port, kReceiveSize, kDrainPauseMs,
             [&](std::span<const std::uint8_t> data) { TakeUnaskedStatus(port, data); });
  if (!SuspendEventSet(port)) {
    // The scope also spans the collection, since later requests are written there; reads on COM
    // nest their own change and restore this one.
    SerialTimeoutChange change(port, &COMMTIMEOUTS::WriteTotalTimeoutConstant, kPollWriteTotalMs);
    switch (WriteRequest(port, 1)) {
      case RequestResult::kSent:
        CollectAnswers(port, printer);
        break;
      case RequestResult::kUnavailable:
        SetQueueBits(port, kQueueNotAvailable, printer);
        break;
      case RequestResult::kFailed:
        break;
    }
  }
  port.below.pfnEndDocPort(port.belowPort);
}

void CheckIdleCancel(PortContext& port, HANDLE printer) {
  monitor::StatusBlock block{};
  if (!Monitor::Instance().Block().Read(block) || block.cancelRequest != monitor::kCancelRequested) return;
  if (monitor::FieldText(block.portName) != port.portNameAnsi) return;  // another port's request
  // The request is cleared before the document is compared, so one for another document is dropped
  // too. The checks below use the copy read earlier, which still holds it.
  UpdateBlockFor(port, [](monitor::StatusBlock& b) { b.cancelRequest = 0; });
  if (!monitor::CancelRequestedFor(block, port.portNameAnsi, port.blockDocument)) return;
  Spooler& spooler = Monitor::Instance().SpoolerCalls();
  const Spooler::JobState job = spooler.GetJob(printer, port.jobId);
  if (!job.found || (job.status & JOB_STATUS_DELETING)) return;
  spooler.SetJobCommand(printer, port.jobId, JOB_CONTROL_DELETE);
  ClearJobNames(port);
}

}  // namespace rz::zenqlm
