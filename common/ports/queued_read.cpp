/*
 * Imitates a serial read's total time-out by polling the input queue, then reading what is there.
 * Queue and time-out settings are fetched from the port on each call, so no state is kept.
 */
#include "ports/queued_read.h"

#include <algorithm>

namespace rz::ports {
namespace {

constexpr DWORD kQueuePollMs = 1;

// Call it right after the failing call, before another can change the last error.
IoOutcome Failed() { return IoOutcome{IoOutcome::Kind::kFailed, 0, GetLastError()}; }

}  // namespace

bool QueuedInputBytes(HANDLE port, DWORD* queued) {
  COMSTAT status{};
  DWORD errors = 0;
  if (!ClearCommError(port, &errors, &status)) return false;
  *queued = status.cbInQue;
  return true;
}

IoOutcome ReadQueuedUntilTimeOut(HANDLE port, void* buffer, DWORD capacity) {
  COMMTIMEOUTS timeouts{};
  if (!GetCommTimeouts(port, &timeouts)) return Failed();
  // Widened before multiplying so that large capacities do not wrap. A constant of 100, a
  // multiplier of 2 and 50 bytes give 200 ms.
  const ULONGLONG total =
      timeouts.ReadTotalTimeoutConstant + static_cast<ULONGLONG>(timeouts.ReadTotalTimeoutMultiplier) * capacity;
  if (timeouts.ReadIntervalTimeout != 0 || total == 0 || capacity == 0) return ReadOverlapped(port, buffer, capacity);
  const ULONGLONG deadline = GetTickCount64() + total;
  DWORD queued = 0;
  for (;;) {
    if (!QueuedInputBytes(port, &queued)) return Failed();
    if (queued >= capacity || GetTickCount64() >= deadline) break;
    Sleep(kQueuePollMs);
  }
  // Running out of time with nothing queued is a completed read of zero bytes, not kTimedOut.
  if (queued == 0) return IoOutcome{IoOutcome::Kind::kDone, 0, ERROR_SUCCESS};
  // What is queued is read at once; the bound only guards against another reader of the port.
  return ReadOverlapped(port, buffer, std::min(queued, capacity), static_cast<DWORD>(total));
}

}  // namespace rz::ports
