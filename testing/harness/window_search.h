// Finding a test's windows among all top-level windows: those of a process or of a thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace rz::harness {

// The first top-level window of process `processId` that `wanted` accepts, or null.
HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& wanted);

// The first top-level window of thread `threadId` that `wanted` accepts, or null.
HWND FindThreadWindow(DWORD threadId, const std::function<bool(HWND)>& wanted);

// The window's class name ("#32770" for a dialog).
std::wstring ClassOf(HWND window);

}  // namespace rz::harness
