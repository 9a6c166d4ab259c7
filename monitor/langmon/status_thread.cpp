#include <memory>

#include "job_block.h"
#include "monitor_state.h"
#include "port_threads.h"
#include "thread_start.h"

namespace rz::zenqlm {
namespace {

using monitor::StatusBlock;

constexpr unsigned kStatusThreadStack = 4 * 1024;
constexpr DWORD kPassWaitMs = 100;
constexpr DWORD kQuietComWaitMs = 60000;

// A cancel request in the block for this port's job: the request is cleared, the job deleted
// and its names taken out of the block. True when the job was cancelled.
bool CancelOnRequest(PortContext& port) {
  StatusBlock block{};
  if (!Monitor::Instance().Block().Read(block)) return false;
  if (!monitor::CancelRequestedFor(block, port.portNameAnsi, port.blockDocument)) return false;
  UpdateBlockFor(port, [](StatusBlock& b) { b.cancelRequest = 0; });
  Monitor::Instance().SpoolerCalls().SetJobCommand(port.printer, port.jobId, JOB_CONTROL_DELETE);
  port.abort = true;
  port.finishRequest = false;
  port.dummyHandshake = false;
  ClearJobNames(port);
  return true;
}

// The printer's answer for one pass. Reading the port and decoding the printer's status comes
// with the status reader; until then every pass counts as an uncritical answer that leaves the
// code as it is, so the job writer may go on.
void TakeStatusPass(PortContext& port, int& code) {
  (void)code;
  port.needStatus = false;
  SetEvent(port.statusDoneEvent.Get());
}

void WritePassStatus(PortContext& port, int code) {
  WriteJobNames(port, !port.dummyJob);
  if (port.dummyJob && code == monitor::kStatusOnline) code = monitor::kStatusPrinting;
  UpdateBlockFor(port, [code](StatusBlock& block) { block.status = code; });
}

void WriteFinalStatus(PortContext& port, int code) {
  if (code == monitor::kStatusPrinting) code = monitor::kStatusOnline;
  UpdateBlockFor(port, [code](StatusBlock& block) { block.status = code; });
}

DWORD NextWait(const PortContext& port, int code) {
  const bool quietComJob = port.kind == PortKind::kCom && port.readMode == kReadModeAfterData && !port.dummyJob &&
                           code < monitor::kStatusCoverOpen;
  return quietComJob ? kQuietComWaitMs : kPassWaitMs;
}

void RunStatusPasses(PortContext& port) {
  int code = BlockStatus();
  bool finishing = false;
  DWORD wait = 0;
  for (;;) {
    WaitForSingleObject(port.wakeEvent.Get(), wait);
    wait = kPassWaitMs;
    const bool endAsked = port.stopStatusThread || port.finishRequest;
    if (port.documentName.empty() || !port.portKindKnown) {
      port.dummyHandshake = false;
      if (endAsked) return;
      continue;
    }
    if (port.statusThreadActive && port.holdsJobSemaphore && CancelOnRequest(port)) return;
    const bool handshake = port.dummyHandshake;
    if (!port.tracking) {
      // A wake-up job whose status is not followed still gets its answer.
      port.dummyHandshake = false;
      if (endAsked) return;
      continue;
    }
    finishing = finishing || port.finishRequest;
    if (port.readMode == kReadModeBeforeData) Sleep(kPassWaitMs);
    TakeStatusPass(port, code);
    if (handshake) port.dummyHandshake = false;
    if (!port.dummyJob && finishing) {
      WriteFinalStatus(port, code);
      return;
    }
    if (const int pending = port.pendingStatus.exchange(0)) code = pending;
    WritePassStatus(port, code);
    if (port.stopStatusThread) return;
    wait = NextWait(port, code);
  }
}

}  // namespace

unsigned __stdcall StatusThreadProc(void* reference) {
  std::unique_ptr<PortRef> port(static_cast<PortRef*>(reference));
  RunStatusPasses((*port)->context);
  (*port)->context.statusThreadEnded = true;
  return 0;
}

bool StartStatusThread(const PortRef& port) {
  PortContext& c = port->context;
  c.statusThreadEnded = false;
  unsigned id = 0;
  HANDLE thread = StartPortThread(StatusThreadProc, port, kStatusThreadStack, &id);
  if (!thread) return false;
  c.statusThread.Reset(thread);
  return true;
}

void StopStatusThread(MonitorPort& port) {
  PortContext& c = port.context;
  c.statusThreadActive = false;
  c.stopStatusThread = true;
  if (!c.statusThread) return;
  SetEvent(c.wakeEvent.Get());
  WaitForSingleObject(c.statusThread.Get(), INFINITE);
  c.statusThread.Reset();
}

}  // namespace rz::zenqlm
