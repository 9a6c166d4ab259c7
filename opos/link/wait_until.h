#pragma once
#include <windows.h>

#include <functional>

namespace rz::opos {

// Polls `condition` every `periodMs` for at most `limitMs`; true when it came.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs, DWORD periodMs = 1) {
  const ULONGLONG start = GetTickCount64();
  while (!condition()) {
    if (GetTickCount64() - start > limitMs) return false;
    Sleep(periodMs);
  }
  return true;
}

}  // namespace rz::opos
