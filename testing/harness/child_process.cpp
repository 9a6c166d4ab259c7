/*
 * Runs a child with both output streams on one pipe and alternates between emptying that pipe and
 * checking for the child's end. Reading while waiting matters: a child that fills the pipe would
 * block in its write and never finish. At the time limit RunChild hands the child to EndProcess,
 * then collects the remaining output and the exit code either way.
 */
#include "child_process.h"

#include <cstdio>

namespace rz::harness {
namespace {

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ~Pipe() {
    if (read != nullptr) CloseHandle(read);
    if (write != nullptr) CloseHandle(write);
  }
};

// Appends what the pipe holds now, without waiting for more. The pipe's end of file is no
// sign of anything: a program the child started (Wine's desktop process, say) may hold the
// writing end for as long as it lives.
void DrainAvailable(HANDLE pipe, std::string& text) {
  char buffer[4096];
  DWORD available = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    DWORD got = 0;
    // Asking for no more than is there keeps ReadFile from blocking; 5000 waiting bytes are read
    // as 4096 and then 904.
    const DWORD want = available < sizeof(buffer) ? available : sizeof(buffer);
    if (!ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) return;
    text.append(buffer, got);
  }
}

}  // namespace

ChildOutcome RunChild(const std::wstring& commandLine, DWORD timeoutMs) {
  ChildOutcome outcome;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) return outcome;
  // CreatePipe made both ends inheritable, but the child should get only the writing one.
  SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = pipe.write;
  startup.hStdError = pipe.write;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line buffer, so it gets a copy.
  std::wstring mutableLine = commandLine;
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return outcome;
  }
  outcome.started = true;
  CloseHandle(process.hThread);
  CloseHandle(pipe.write);
  // Cleared so that ~Pipe does not close the handle a second time.
  pipe.write = nullptr;

  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    DrainAvailable(pipe.read, outcome.output);
    if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
      outcome.finished = true;
      break;
    }
    if (GetTickCount64() >= deadline) {
      // `finished` stays false here, and the exit code is the 1 given to TerminateProcess unless
      // the child ended by itself just before.
      EndProcess(process.hProcess);
      break;
    }
  }
  // Picks up what the child wrote between the last drain and its end.
  DrainAvailable(pipe.read, outcome.output);
  GetExitCodeProcess(process.hProcess, &outcome.exitCode);
  CloseHandle(process.hProcess);
  return outcome;
}

std::wstring SystemProgram(const std::wstring& program) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return L"\"" + std::wstring(folder) + L"\\" + program + L"\"";
}

void EndProcess(HANDLE process) {
  // A null handle or a process that has already ended needs nothing.
  if (process == nullptr || WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return;
  TerminateProcess(process, 1);
  if (WaitForSingleObject(process, 10000) == WAIT_OBJECT_0) return;
  std::printf("process %lu: still running 10 s after TerminateProcess; waiting for its end\n", GetProcessId(process));
  WaitForSingleObject(process, INFINITE);
}

}  // namespace rz::harness
