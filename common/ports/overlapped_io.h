#pragma once
#include <windows.h>

#include <cstdint>

namespace rz::ports {

// One overlapped read or write on a port opened for overlapped I/O, waited for up to a
// time-out (INFINITE: until it completes). A request that outlives its time-out is cancelled
// and its completion awaited before the call returns, so the buffer and the OVERLAPPED record
// are never left in use. `bytes` is what moved, also for a request that was cut off or cancelled.
// A read cut off at its time-out keeps the bytes that had arrived: with any, it counts as done.
// `event` is a manual-reset event of the calling thread for the request, reused from call to
// call; without one, each call makes its own.
struct IoOutcome {
  enum class Kind { kDone, kFailed, kTimedOut };
  Kind kind = Kind::kFailed;
  DWORD bytes = 0;
  DWORD error = ERROR_SUCCESS;

  bool Done() const { return kind == Kind::kDone; }
};

IoOutcome WriteOverlapped(HANDLE port, const void* data, DWORD length, DWORD timeoutMs = INFINITE,
                          HANDLE event = nullptr);
IoOutcome ReadOverlapped(HANDLE port, void* buffer, DWORD capacity, DWORD timeoutMs = INFINITE,
                         HANDLE event = nullptr);

}  // namespace rz::ports
