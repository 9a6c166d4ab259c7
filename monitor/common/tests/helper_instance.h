#pragma once
// The monitor helper application as tests see it from outside: its window and its
// single-instance mutex, which it takes before it makes the window and gives up as the window
// goes.
#include <windows.h>

namespace rz::monitor::testing_support {

inline HWND HelperWindow() { return FindWindowW(nullptr, L"tolvar"); }

// An instance runs: one with its window, or one that has not made it yet.
inline bool HelperInstanceRuns() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Mutex_ZENQOPexe2011040713310213");
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

inline bool NoHelperRuns() { return !HelperWindow() && !HelperInstanceRuns(); }

}  // namespace rz::monitor::testing_support
