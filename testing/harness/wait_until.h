#pragma once
#include <windows.h>

#include <functional>

namespace rz::harness {

// Waits until `condition` holds, looking every 20 ms; false when `limitMs` passed first.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = 30000) {
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace rz::harness
