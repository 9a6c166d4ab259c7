#include "child_process.h"

#include <thread>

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

std::string ReadToEnd(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace

ChildOutcome RunChild(const std::wstring& commandLine, DWORD timeoutMs) {
  ChildOutcome outcome;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) return outcome;
  SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = pipe.write;
  startup.hStdError = pipe.write;
  PROCESS_INFORMATION process{};
  std::wstring mutableLine = commandLine;
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return outcome;
  }
  outcome.started = true;
  CloseHandle(process.hThread);
  CloseHandle(pipe.write);
  pipe.write = nullptr;

  std::thread reader([&] { outcome.output = ReadToEnd(pipe.read); });
  outcome.finished = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!outcome.finished) TerminateProcess(process.hProcess, 1);
  reader.join();
  GetExitCodeProcess(process.hProcess, &outcome.exitCode);
  CloseHandle(process.hProcess);
  return outcome;
}

std::wstring SystemProgram(const std::wstring& program) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return L"\"" + std::wstring(folder) + L"\\" + program + L"\"";
}

}  // namespace rz::harness
