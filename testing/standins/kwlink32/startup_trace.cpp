/*
 * Appends the caller's text and the process id as one line to the file named by an environment
 * variable; an unset, empty or overlong name turns tracing off.
 */
#include "startup_trace.h"

#include <windows.h>

#include <string>

#include "win32/named_objects.h"

namespace rz::kwlink_standin {

void TraceCall(const char* what) {
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(kTraceVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::string line = std::string(what) + " " + std::to_string(GetCurrentProcessId()) + "\n";
  // Processes append in turn.
  win32::NamedMutex turn("KwLink32StandInTrace");
  // After 5000 ms without a turn the line is written anyway; held only keeps Release from a mutex
  // this thread does not own.
  const bool held = turn.IsValid() && turn.Wait(5000) != win32::WaitResult::kTimeout;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  }
  if (held) turn.Release();
}

}  // namespace rz::kwlink_standin
