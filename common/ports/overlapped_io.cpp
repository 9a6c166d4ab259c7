#include "ports/overlapped_io.h"

#include "win32/unique_handle.h"

namespace rz::ports {
namespace {

// A serial read that runs out its port time-outs ends with what arrived. Windows reports it as
// done; Wine reports a time-out status (ERROR_TIMEOUT) with the bytes it moved: it is the same
// completed read, not a failure.
bool EndedByPortTimeOut(bool read, DWORD error) { return read && error == ERROR_TIMEOUT; }

// `keepPartial` (reads): a request cut off at its time-out that has moved bytes counts as done
// with those bytes (a read keeps what arrived).
template <typename Start>
IoOutcome RunOverlapped(HANDLE port, DWORD timeoutMs, bool keepPartial, HANDLE callerEvent, Start start) {
  IoOutcome outcome;
  win32::UniqueHandle ownEvent(callerEvent == nullptr ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr);
  const HANDLE event = callerEvent != nullptr ? callerEvent : ownEvent.Get();
  if (event == nullptr) {
    outcome.error = GetLastError();
    return outcome;
  }
  if (callerEvent != nullptr) ResetEvent(callerEvent);
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  DWORD bytes = 0;
  if (start(&overlapped, &bytes)) {
    outcome.kind = IoOutcome::Kind::kDone;
    GetOverlappedResult(port, &overlapped, &outcome.bytes, FALSE);
    return outcome;
  }
  outcome.error = GetLastError();
  if (EndedByPortTimeOut(keepPartial, outcome.error)) {
    outcome.kind = IoOutcome::Kind::kDone;
    outcome.bytes = bytes;
    outcome.error = ERROR_SUCCESS;
    return outcome;
  }
  if (outcome.error != ERROR_IO_PENDING) return outcome;
  if (WaitForSingleObject(event, timeoutMs) != WAIT_OBJECT_0) {
    CancelIoEx(port, &overlapped);
    GetOverlappedResult(port, &overlapped, &bytes, TRUE);  // the request is over before we return
    outcome.bytes = bytes;
    if (keepPartial && bytes > 0) {
      outcome.kind = IoOutcome::Kind::kDone;
      outcome.error = ERROR_SUCCESS;
      return outcome;
    }
    outcome.kind = IoOutcome::Kind::kTimedOut;
    outcome.error = WAIT_TIMEOUT;
    return outcome;
  }
  const bool done = GetOverlappedResult(port, &overlapped, &outcome.bytes, FALSE) != FALSE;
  outcome.error = done ? ERROR_SUCCESS : GetLastError();
  if (done || EndedByPortTimeOut(keepPartial, outcome.error)) {
    outcome.kind = IoOutcome::Kind::kDone;
    outcome.error = ERROR_SUCCESS;
  }
  return outcome;
}

}  // namespace

IoOutcome WriteOverlapped(HANDLE port, const void* data, DWORD length, DWORD timeoutMs, HANDLE event) {
  return RunOverlapped(port, timeoutMs, false, event, [&](OVERLAPPED* overlapped, DWORD* bytes) {
    return WriteFile(port, data, length, bytes, overlapped) != FALSE;
  });
}

IoOutcome ReadOverlapped(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs, HANDLE event) {
  return RunOverlapped(port, timeoutMs, true, event, [&](OVERLAPPED* overlapped, DWORD* bytes) {
    return ReadFile(port, buffer, capacity, bytes, overlapped) != FALSE;
  });
}

}  // namespace rz::ports
