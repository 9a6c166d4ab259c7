#include "hang_watchdog.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rz::harness {
namespace {

constexpr DWORD kDebuggerWaitMs = 90000;
constexpr ULONGLONG kQuietOutputMs = 5000;
constexpr char kAddr2line[] = "x86_64-w64-mingw32-addr2line";

// When to look: a quarter of the time-out before it, at least 30 s, for the debugger to attach
// and walk the stacks on a busy machine.
DWORD LookAfterMs(long timeoutSeconds) {
  const long margin = timeoutSeconds / 4 > 30 ? timeoutSeconds / 4 : 30;
  return static_cast<DWORD>(timeoutSeconds - margin) * 1000;
}

std::vector<DWORD> OtherThreadsOfThisProcess() {
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) {
      threads.push_back(entry.th32ThreadID);
    }
  }
  CloseHandle(snapshot);
  return threads;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test == nullptr ? std::string("(outside a test)")
                         : std::string(test->test_suite_name()) + "." + test->name();
}

// A module of this process by its name as the debugger prints it: lower case, no extension.
struct Module {
  std::string unixPath;  // empty: not a file of ours (outside drive Z:)
  ULONGLONG loadedAt = 0;
  ULONGLONG linkedAt = 0;  // the image base the file asks for, which addr2line counts from
};

ULONGLONG LinkedImageBase(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS64 nt{};
  if (!file.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return 0;
  if (!file.seekg(dos.e_lfanew) || !file.read(reinterpret_cast<char*>(&nt), sizeof nt)) return 0;
  return nt.Signature == IMAGE_NT_SIGNATURE ? nt.OptionalHeader.ImageBase : 0;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::map<std::string, Module> ModulesOfThisProcess() {
  std::map<std::string, Module> modules;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return modules;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
    std::string name = Lower(entry.szModule);
    name = name.substr(0, name.rfind('.'));
    const std::string path = entry.szExePath;
    Module module;
    if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
      module.unixPath = path.substr(2);
      std::replace(module.unixPath.begin(), module.unixPath.end(), '\\', '/');
      module.loadedAt = reinterpret_cast<ULONGLONG>(entry.modBaseAddr);
      module.linkedAt = LinkedImageBase(path);
    }
    modules[name] = module;
  }
  CloseHandle(snapshot);
  return modules;
}

// The module and address of a frame line ("  3 0x0000014000aac2d in name (+0xaac2d) (...)").
bool ParseFrame(const std::string& line, std::string* module, ULONGLONG* address) {
  const std::size_t at = line.find(" 0x");
  const std::size_t in = line.find(" in ", at == std::string::npos ? 0 : at);
  const std::size_t offset = line.find(" (+0x", in == std::string::npos ? 0 : in);
  if (at == std::string::npos || in == std::string::npos || offset == std::string::npos) return false;
  *module = line.substr(in + 4, offset - in - 4);
  *address = std::strtoull(line.c_str() + at + 1, nullptr, 16);
  return true;
}

// For each module of ours in the stacks, the command that names the functions and source
// lines of its frames (the debugger does not read this toolchain's debug information).
std::string SourceLineCommands(const std::string& stacks) {
  const std::map<std::string, Module> modules = ModulesOfThisProcess();
  std::map<std::string, std::string> addresses;
  std::istringstream in(stacks);
  for (std::string line; std::getline(in, line);) {
    std::string name;
    ULONGLONG address = 0;
    if (!ParseFrame(line, &name, &address)) continue;
    const auto found = modules.find(name);
    if (found == modules.end() || found->second.unixPath.empty()) continue;
    char text[32];
    std::snprintf(text, sizeof text, " 0x%llx", address - found->second.loadedAt + found->second.linkedAt);
    addresses[name] += text;
  }
  std::string commands;
  for (const auto& [name, list] : addresses) {
    commands += std::string(kAddr2line) + " -f -C -p -e " + modules.at(name).unixPath + list + "\n";
  }
  return commands.empty() ? commands : "Functions and source lines of the frames:\n" + commands;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Until the debugger ends, or its output has stopped growing for a while (having detached, it
// may stay until this process ends).
void AwaitOutput(HANDLE debugger, const std::string& output) {
  const ULONGLONG deadline = GetTickCount64() + kDebuggerWaitMs;
  std::size_t size = 0;
  ULONGLONG grewAt = GetTickCount64();
  while (WaitForSingleObject(debugger, 200) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
    const std::size_t now = FileText(output).size();
    if (now != size) {
      size = now;
      grewAt = GetTickCount64();
    } else if (size > 0 && GetTickCount64() - grewAt > kQuietOutputMs) {
      return;
    }
  }
}

// Runs the debugger on this process with one backtrace command per thread. Its output goes
// through a file: it stops this process's threads, the reader of a pipe among them.
void PrintStacks() {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  const std::string stem = std::string(folder) + "rz_stacks_" + std::to_string(GetCurrentProcessId());
  if (FILE* file = std::fopen((stem + ".txt").c_str(), "w")) {
    for (const DWORD thread : OtherThreadsOfThisProcess()) std::fprintf(file, "bt 0x%lx\n", thread);
    std::fprintf(file, "detach\nquit\n");
    std::fclose(file);
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA((stem + ".out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string command = "winedbg.exe --file \"" + stem + ".txt\" " + std::to_string(GetCurrentProcessId());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  const bool started = output != INVALID_HANDLE_VALUE &&
                       CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                      &process);
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (started) {
    AwaitOutput(process.hProcess, stem + ".out");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string stacks = FileText(stem + ".out");
    std::fputs((stacks + SourceLineCommands(stacks)).c_str(), stdout);
  } else {
    std::printf("test process %lu: the debugger did not start (error %lu)\n", GetCurrentProcessId(), GetLastError());
  }
  DeleteFileA((stem + ".txt").c_str());
  DeleteFileA((stem + ".out").c_str());
}

DWORD WINAPI Watch(void* parameter) {
  const long timeoutSeconds = static_cast<long>(reinterpret_cast<INT_PTR>(parameter));
  Sleep(LookAfterMs(timeoutSeconds));
  std::printf("test process %lu: still in %s after %lu s of its %ld s time-out; the stacks of its threads:\n",
              GetCurrentProcessId(), CurrentTestName().c_str(), LookAfterMs(timeoutSeconds) / 1000, timeoutSeconds);
  PrintStacks();
  return 0;
}

}  // namespace

void StartHangWatchdog() {
  char text[32] = {};
  const DWORD length = GetEnvironmentVariableA("RZ_TEST_TIMEOUT", text, sizeof text);
  if (length == 0 || length >= sizeof text) return;
  const long timeoutSeconds = std::strtol(text, nullptr, 10);
  if (timeoutSeconds <= 30) return;
  HANDLE thread = CreateThread(nullptr, 0, Watch, reinterpret_cast<void*>(static_cast<INT_PTR>(timeoutSeconds)), 0,
                               nullptr);
  if (thread != nullptr) CloseHandle(thread);
}

}  // namespace rz::harness
