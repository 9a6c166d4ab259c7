/*
 * Runs one read or write on an overlapped port handle and waits for it at most the given time.
 * WriteOverlapped and ReadOverlapped only supply the call that starts the transfer; RunOverlapped
 * owns the event and the OVERLAPPED and sorts the end into done, timed out or failed.
 */
#include "opos/link/overlapped_io.h"

#include "win32/unique_handle.h"

namespace rz::opos {
namespace {

template <typename Start>
IoOutcome RunOverlapped(HANDLE port, DWORD timeoutMs, Start start) {
  IoOutcome outcome;
  win32::UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    outcome.error = GetLastError();
    return outcome;
  }
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  DWORD bytes = 0;
  // Finished at once: no wait is needed, and the byte count is fetched from the OVERLAPPED.
  if (start(&overlapped, &bytes)) {
    outcome.kind = IoOutcome::Kind::kDone;
    GetOverlappedResult(port, &overlapped, &outcome.bytes, FALSE);
    return outcome;
  }
  outcome.error = GetLastError();
  if (outcome.error != ERROR_IO_PENDING) return outcome;
  if (WaitForSingleObject(event.Get(), timeoutMs) != WAIT_OBJECT_0) {
    CancelIoEx(port, &overlapped);
    // The OVERLAPPED and the caller's buffer must outlive the transfer, so this blocks until the
    // cancelled request has really ended.
    GetOverlappedResult(port, &overlapped, &bytes, TRUE);  // the request is over before we return
    outcome.kind = IoOutcome::Kind::kTimedOut;
    outcome.error = WAIT_TIMEOUT;
    return outcome;
  }
  if (GetOverlappedResult(port, &overlapped, &outcome.bytes, FALSE)) {
    outcome.kind = IoOutcome::Kind::kDone;
    outcome.error = ERROR_SUCCESS;
  } else {
    outcome.error = GetLastError();
  }
  return outcome;
}

}  // namespace

IoOutcome WriteOverlapped(HANDLE port, const void* data, DWORD length, DWORD timeoutMs) {
  return RunOverlapped(port, timeoutMs, [&](OVERLAPPED* overlapped, DWORD* bytes) {
    return WriteFile(port, data, length, bytes, overlapped) != FALSE;
  });
}

IoOutcome ReadOverlapped(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs) {
  return RunOverlapped(port, timeoutMs, [&](OVERLAPPED* overlapped, DWORD* bytes) {
    return ReadFile(port, buffer, capacity, bytes, overlapped) != FALSE;
  });
}

}  // namespace rz::opos
