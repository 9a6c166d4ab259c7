#include <cstdint>
#include <memory>
#include <vector>

#include "below_port.h"
#include "job_block.h"
#include "log.h"
#include "monitor_state.h"
#include "port_threads.h"
#include "receive_parser.h"
#include "status_codes.h"
#include "status_io.h"
#include "thread_start.h"

namespace rz::zenqlm {
namespace {

using monitor::StatusBlock;

constexpr unsigned kStatusThreadStack = 4 * 1024;
constexpr DWORD kPassWaitMs = 100;
constexpr DWORD kQuietComWaitMs = 60000;

constexpr DWORD kReadRetryMs = 100;
constexpr DWORD kReceiveSize = 64;
constexpr int kWriteFailureLimit = 2;
constexpr int kDummyWriteTries = 3;
constexpr std::uint8_t kDummyBytes[4] = {0, 0, 0, 0};

// What one status thread keeps from pass to pass.
struct PassState {
  int code = 0;
  bool finishing = false;
  bool seenSinceFinish = false;  // a code other than 700 and 1500 came after the finish request
  int readFailures = 0;
  int writeFailures = 0;
  ReceiveParser parser;
};

bool NotesQueueUnavailable(PortKind kind, DWORD error) {
  if (error == ERROR_INVALID_HANDLE || error == ERROR_NOT_READY || error == ERROR_OUT_OF_PAPER) return false;
  return !(error == ERROR_INVALID_FUNCTION && kind != PortKind::kLpt);
}

// A cancel request in the block for this port's job: the request is cleared, the job deleted,
// its names taken out of the block and, unless the printer reports an error, the printer reset.
// True when the job was cancelled.
bool CancelOnRequest(PortContext& port, int code) {
  StatusBlock block{};
  if (!Monitor::Instance().Block().Read(block)) return false;
  if (!monitor::CancelRequestedFor(block, port.portNameAnsi, port.blockDocument)) return false;
  UpdateBlockFor(port, [](StatusBlock& b) { b.cancelRequest = 0; });
  Monitor::Instance().SpoolerCalls().SetJobCommand(port.printer, port.jobId, JOB_CONTROL_DELETE);
  port.abort = true;
  port.finishRequest = false;
  port.dummyHandshake = false;
  ClearJobNames(port);
  if (code < monitor::kStatusCoverOpen) {
    win32::Lock portLock(port.portLock);
    SendStatusCommand(port, ResetCommandFor(port.kind));
  }
  return true;
}

// One read of the printer's answer, with the port kind's retries. Empty: nothing came. False
// when the read failed. A parallel port that brings nothing is asked once more; still nothing is
// a printer with nothing to say, as on the other ports, not a failure: a healthy printer is
// quiet between status changes, and counting its silence would fail every job.
bool ReadOnce(PortContext& port, std::vector<std::uint8_t>& data, DWORD& error) {
  data.assign(kReceiveSize, 0);
  DWORD got = 0;
  win32::Lock portLock(port.portLock);
  BOOL ok = ReadFromPort(port, data.data(), kReceiveSize, &got);
  if (ok && got == 0 && port.kind == PortKind::kLpt) {
    Sleep(kReadRetryMs);
    ok = ReadFromPort(port, data.data(), kReceiveSize, &got);
  }
  error = ok ? ERROR_SUCCESS : GetLastError();
  data.resize(ok ? got : 0);
  return ok != FALSE;
}

// Reads what the printer sent back and decodes it into the pass's code.
void TakeStatusPass(PortContext& port, PassState& state) {
  const int limit = port.kind == PortKind::kUsb ? 2 : 1;
  std::vector<std::uint8_t> data;
  DWORD error = ERROR_SUCCESS;
  while (!ReadOnce(port, data, error)) {
    if (++state.readFailures > limit) {
      port.readMode = kReadModeAfterData;
      state.code = monitor::kStatusCommunicationError;
      port.needStatus = true;
      if (NotesQueueUnavailable(port.kind, error)) SetQueueBits(port, kQueueNotAvailable);
      return;
    }
    Sleep(kReadRetryMs);
  }
  state.readFailures = 0;
  if (!data.empty()) {
    if (const auto status = state.parser.Feed(data)) {
      state.code = status->code;
      port.statusFlags = status->paperNearEnd ? 1u : 0u;
      SetQueueStatusFor(port, state.code);
    }
  }
  if (IsUncriticalStatus(state.code)) {
    port.needStatus = false;
    SetEvent(port.statusDoneEvent.Get());
  } else {
    port.needStatus = true;
  }
}

// The wake-up job on a COM port pokes the printer with zero bytes.
void PokePrinter(PortContext& port) {
  win32::Lock portLock(port.portLock);
  for (int attempt = 0; attempt < kDummyWriteTries; ++attempt) {
    if (SendStatusCommand(port, kDummyBytes)) return;
  }
  port.lastWriteResult = FALSE;
}

// Writes that keep failing on a COM port are a communication error.
void CountWriteFailures(PortContext& port, PassState& state) {
  if (port.kind != PortKind::kCom) return;
  if (port.lastWriteResult) {
    state.writeFailures = 0;
    return;
  }
  ++state.writeFailures;
  port.lastWriteResult = TRUE;
  if (state.writeFailures > kWriteFailureLimit) {
    state.code = monitor::kStatusCommunicationError;
    port.readMode = kReadModeAfterData;
    SetQueueBits(port, kQueueNotAvailable);
  }
}

void WritePassStatus(PortContext& port, int code) {
  WriteJobNames(port, port.tracking && !port.dummyJob);
  if (port.dummyJob && code == monitor::kStatusOnline) code = monitor::kStatusPrinting;
  UpdateBlockFor(port, [code](StatusBlock& block) { block.status = code; });
}

void WriteFinalStatus(PortContext& port, int code) {
  if (code == monitor::kStatusPrinting) code = monitor::kStatusOnline;
  UpdateBlockFor(port, [code](StatusBlock& block) { block.status = code; });
}

// A hardware or communication error restarts the job once.
bool RestartForError(PortContext& port, int code) {
  if (!IsStickyStatus(code) || port.restartState != kRestartNone) return false;
  port.restartState = kRestartRequested;
  Monitor::Instance().SpoolerCalls().SetJobCommand(port.printer, port.jobId, JOB_CONTROL_RESTART);
  port.abort = true;
  port.finishRequest = false;
  port.dummyHandshake = false;
  UpdateBlockFor(port, [code](StatusBlock& block) { block.status = code; });
  return true;
}

DWORD NextWait(const PortContext& port, int code) {
  const bool quietComJob = port.kind == PortKind::kCom && port.readMode == kReadModeAfterData && !port.dummyJob &&
                           code < monitor::kStatusCoverOpen;
  return quietComJob ? kQuietComWaitMs : kPassWaitMs;
}

void RunStatusPasses(PortContext& port, unsigned generation) {
  PassState state;
  state.code = BlockStatus();
  DWORD wait = 0;
  for (;;) {
    WaitForSingleObject(port.wakeEvent.Get(), wait);
    wait = kPassWaitMs;
    if (port.statusGeneration != generation) return;
    const bool endAsked = port.stopStatusThread || port.finishRequest;
    if (port.documentName.empty() || !port.portKindKnown) {
      port.dummyHandshake = false;
      if (endAsked) return;
      continue;
    }
    if (port.statusThreadActive && port.holdsJobSemaphore && CancelOnRequest(port, state.code)) return;
    const bool handshake = port.dummyHandshake;
    if (!port.tracking) {
      // A wake-up job whose status is not followed still gets its answer.
      port.dummyHandshake = false;
      if (endAsked) return;
      continue;
    }
    if (port.finishRequest && !state.finishing) {
      state.finishing = true;
      state.seenSinceFinish = false;
    }
    if (port.readMode == kReadModeBeforeData) Sleep(kPassWaitMs);
    TakeStatusPass(port, state);
    if (port.dummyJob && port.kind == PortKind::kCom) PokePrinter(port);
    if (handshake) port.dummyHandshake = false;
    CountWriteFailures(port, state);
    if (state.finishing && !IsStickyStatus(state.code)) state.seenSinceFinish = true;
    if (!port.dummyJob && state.finishing &&
        (state.code == monitor::kStatusCommunicationError || state.seenSinceFinish)) {
      WriteFinalStatus(port, state.code);
      return;
    }
    if (const int pending = port.pendingStatus.exchange(0)) state.code = pending;
    WritePassStatus(port, state.code);
    if (port.stopStatusThread) return;
    if (RestartForError(port, state.code)) return;
    wait = NextWait(port, state.code);
  }
}

}  // namespace

unsigned __stdcall StatusThreadProc(void* reference) {
  std::unique_ptr<PortRef> port(static_cast<PortRef*>(reference));
  PortContext& c = (*port)->context;
  const unsigned generation = c.statusGeneration;
  RunStatusPasses(c, generation);
  if (c.statusGeneration == generation) c.statusThreadEnded = true;
  return 0;
}

bool StartStatusThread(const PortRef& port) {
  PortContext& c = port->context;
  c.statusThreadEnded = false;
  ++c.statusGeneration;
  unsigned id = 0;
  HANDLE thread = StartPortThread(StatusThreadProc, port, kStatusThreadStack, &id);
  if (!thread) return false;
  c.statusThread.Reset(thread);
  return true;
}

bool StopStatusThread(MonitorPort& port) {
  PortContext& c = port.context;
  c.statusThreadActive = false;
  c.stopStatusThread = true;
  if (!c.statusThread) return true;
  SetEvent(c.wakeEvent.Get());
  const bool ended =
      Monitor::Instance().SpoolerCalls().WaitLimited(c.statusThread.Get(), kJobWaitLimitMs) == WAIT_OBJECT_0;
  if (!ended) ++c.statusGeneration;
  if (!ended) LogLine(L"status thread of %ls did not end in time; it ends at its next pass", port.name.c_str());
  c.statusThread.Reset();
  return ended;
}

}  // namespace rz::zenqlm
