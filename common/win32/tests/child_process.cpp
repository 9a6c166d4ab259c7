/*
 * Lets a test try a named semaphore from a second process. RunSelf starts the running executable
 * again and waits for its exit code. In that new process RunChildMode recognises the arguments,
 * tries the semaphore once and turns the wait result into the code.
 */
#include "child_process.h"

#include <string_view>

#include "win32/named_objects.h"
#include "win32/unique_handle.h"

namespace rz::win32::testing {

bool RunChildMode(int argc, char** argv, int* code) {
  if (argc != 3 || std::string_view(argv[1]) != "--try-semaphore") return false;
  NamedSemaphore semaphore(argv[2], 1, 1);
  if (!semaphore.IsValid()) {
    *code = kChildFailed;
    return true;
  }
  const WaitResult result = semaphore.Wait(0);
  // Windows does not give a semaphore count back when its holder exits, so the child returns what
  // it took.
  if (result == WaitResult::kObtained) semaphore.Release();
  *code = result == WaitResult::kObtained  ? kChildObtained
          : result == WaitResult::kTimeout ? kChildTimeout
                                           : kChildFailed;
  return true;
}

DWORD RunSelf(const std::string& arguments, DWORD timeoutMs) {
  char self[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
  // A result equal to the buffer size means the path was cut off.
  if (length == 0 || length >= sizeof(self)) return ~0u;
  // The quotes keep a program path with spaces as one argument.
  std::string commandLine = "\"" + std::string(self, length) + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return ~0u;
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  if (WaitForSingleObject(process.Get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), ~0u);
    return ~0u;
  }
  DWORD code = ~0u;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

}  // namespace rz::win32::testing
