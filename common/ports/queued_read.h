#pragma once
#include <windows.h>

#include "ports/overlapped_io.h"

namespace rz::ports {

// The bytes waiting in the port's input queue; false when the port cannot tell.
bool QueuedInputBytes(HANDLE port, DWORD* queued);

// A read of up to `capacity` bytes that ends as the port's read total time-outs end it
// (ReadTotalTimeoutConstant plus ReadTotalTimeoutMultiplier per byte), made without leaving a
// request pending: it watches the port's input queue until the bytes are there or the time is
// out, then reads what is queued. Other time-out settings get the plain read.
IoOutcome ReadQueuedUntilTimeOut(HANDLE port, void* buffer, DWORD capacity);

}  // namespace rz::ports
