#pragma once
#include <windows.h>

namespace rz::win32 {

// Outcome of a wait on a kernel object.
enum class WaitResult {
  kObtained,   // signalled / acquired
  kTimeout,    // the time-out passed first
  kAbandoned,  // a mutex whose owner ended without releasing it: now owned by the caller
  kFailed,     // the wait itself failed (GetLastError tells why)
};

// True when the caller now holds the object (abandoned included).
constexpr bool Holds(WaitResult result) {
  return result == WaitResult::kObtained || result == WaitResult::kAbandoned;
}

const char* ToString(WaitResult result);

// WaitForSingleObject with its answer turned into a WaitResult. kFailed also for a null handle.
WaitResult WaitOn(HANDLE handle, DWORD timeoutMs);

}  // namespace rz::win32
