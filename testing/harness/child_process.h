#pragma once
#include <windows.h>

#include <string>

namespace rz::harness {

struct ChildOutcome {
  bool started = false;
  bool finished = false;  // false: still running at the time limit, then terminated
  DWORD exitCode = 0;
  std::string output;     // stdout and stderr together
};

// Runs a command line, waits up to `timeoutMs` and collects what it writes.
ChildOutcome RunChild(const std::wstring& commandLine, DWORD timeoutMs);

// Terminates a started process that still runs and waits until it has gone, so that nothing
// it does (a job in Wine's spooler, say) outlasts the test and the locks the test holds. The
// handle stays open.
void EndProcess(HANDLE process);

// C:\windows\system32\<program> in quotes, for a command line.
std::wstring SystemProgram(const std::wstring& program);

}  // namespace rz::harness
