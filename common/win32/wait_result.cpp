/*
 * Turns the answer of a Windows wait into a WaitResult, and a WaitResult into text.
 */
#include "win32/wait_result.h"

namespace rz::win32 {

const char* ToString(WaitResult result) {
  switch (result) {
    case WaitResult::kObtained: return "obtained";
    case WaitResult::kTimeout: return "timeout";
    case WaitResult::kAbandoned: return "abandoned";
    case WaitResult::kFailed: return "failed";
  }
  // Reached just for a value cast from outside the enum.
  return "unknown";
}

WaitResult WaitOn(HANDLE handle, DWORD timeoutMs) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    // No system call has run here, so the error that goes with kFailed is set by hand.
    SetLastError(ERROR_INVALID_HANDLE);
    return WaitResult::kFailed;
  }
  switch (WaitForSingleObject(handle, timeoutMs)) {
    case WAIT_OBJECT_0: return WaitResult::kObtained;
    case WAIT_TIMEOUT: return WaitResult::kTimeout;
    case WAIT_ABANDONED: return WaitResult::kAbandoned;
    default: return WaitResult::kFailed;
  }
}

}  // namespace rz::win32
