#include "job_writer.h"

#include "below_port.h"
#include "monitor_state.h"

namespace rz::zenqlm {
namespace {

constexpr DWORD kStatusWaitMs = 1000;
constexpr DWORD kJobWriteTotalMs = 3000;

// Wakes the status thread and waits for an uncritical status; false when none came in time.
bool WaitForStatus(PortContext& port) {
  ResetEvent(port.statusDoneEvent.Get());
  SetEvent(port.wakeEvent.Get());
  return WaitForSingleObject(port.statusDoneEvent.Get(), kStatusWaitMs) == WAIT_OBJECT_0;
}

// A cancel request for this job, seen without waiting for the block.
bool CancelPending(PortContext& port) {
  if (!port.holdsJobSemaphore || port.blockBusy) return false;
  monitor::StatusBlock block{};
  return Monitor::Instance().Block().TryRead(block) &&
         monitor::CancelRequestedFor(block, port.portNameAnsi, port.blockDocument);
}

}  // namespace

BOOL WriteJobPiece(PortContext& port, const BYTE* data, DWORD size, DWORD* written) {
  *written = 0;
  if (!port.abort && port.tracking && port.needStatus && !WaitForStatus(port)) return TRUE;
  if (CancelPending(port)) {
    port.needStatus = true;
    return TRUE;
  }
  win32::Lock portLock(port.portLock);
  if (port.abort || (port.tracking && port.needStatus)) return TRUE;
  return WritePieceToPort(port, data, size, written, kJobWriteTotalMs);
}

}  // namespace rz::zenqlm
