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

// C:\windows\system32\<program> in quotes, for a command line.
std::wstring SystemProgram(const std::wstring& program);

}  // namespace rz::harness
