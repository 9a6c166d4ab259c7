/*
 * Passes the spooler's writes, reads and timeouts for an open port on to the port monitor below.
 * Each call that does work looks up the handle first, and the returned reference keeps the port
 * alive until the call ends. Job data goes through WriteJobPiece, while the wake-up job is
 * answered by a handshake with the status thread.
 */
#include "below_port.h"
#include "entries.h"
#include "job_writer.h"
#include "monitor_state.h"

namespace rz::zenqlm {
namespace {

constexpr DWORD kReadPauseMs = 30;

// Answers the wake-up job's data after one status pass, without sending it.
void AnswerWakeUpJob(PortContext& c) {
  // Set before the event, so the woken thread finds the request already in place.
  c.dummyHandshake = true;
  SetEvent(c.wakeEvent.Get());
  // Until the status thread cleared the handshake, or has ended and never will.
  while (c.dummyHandshake && c.statusThread && WaitForSingleObject(c.statusThread.Get(), 1) == WAIT_TIMEOUT) {
  }
}

}  // namespace

BOOL WINAPI WritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
  PortRef port = Monitor::Instance().Find(handle);
  if (!port || !buffer || !written) return Fail(ERROR_INVALID_PARAMETER);
  PortContext& c = port->context;
  c.readMode = kReadModeAfterData;
  if (c.dummyJob) {
    AnswerWakeUpJob(c);
    *written = size;
    return TRUE;
  }
  // The spooler gets TRUE whatever the result was; the result itself is kept in the context.
  c.lastWriteResult = WriteJobPiece(c, buffer, size, written);
  return TRUE;
}

BOOL WINAPI ReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  PortRef port = Monitor::Instance().Find(handle);
  if (!port || !buffer || !read) return Fail(ERROR_INVALID_PARAMETER);
  // The pause comes before the port lock, so it holds up no other user of the port.
  Sleep(kReadPauseMs);
  PortContext& c = port->context;
  win32::Lock portLock(c.portLock);
  if (!c.belowPort) return Fail(ERROR_INVALID_HANDLE);
  return ReadFromPort(c, buffer, size, read);
}

BOOL WINAPI SetPortTimeOuts(HANDLE handle, LPCOMMTIMEOUTS timeouts, DWORD reserved) {
  PortRef port = Monitor::Instance().Find(handle);
  if (!port) return Fail(ERROR_INVALID_PARAMETER);
  PortContext& c = port->context;
  if (!c.below.pfnSetPortTimeOuts) return Fail(ERROR_NOT_SUPPORTED);
  win32::Lock portLock(c.portLock);
  return c.below.pfnSetPortTimeOuts(c.belowPort, timeouts, reserved);
}

VOID WINAPI Shutdown(HANDLE) {}

}  // namespace rz::zenqlm
