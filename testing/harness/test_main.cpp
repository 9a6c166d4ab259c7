// The main function of the Windows test programs. Output is unbuffered, so a process that
// dies leaves every line it wrote; a crash outside a test body (another thread, start-up,
// shutdown) and an uncaught C++ exception name their cause before the process ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cross_process_lock.h"
#include "hang_watchdog.h"
#include "seam_scope.h"

namespace {

LONG WINAPI ReportUnhandled(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "test process %lu: unhandled exception 0x%08lx at %p in thread %lu\n",
               GetCurrentProcessId(), info->ExceptionRecord->ExceptionCode,
               info->ExceptionRecord->ExceptionAddress, GetCurrentThreadId());
  return EXCEPTION_EXECUTE_HANDLER;
}

void ReportTerminate() {
  std::fprintf(stderr, "test process %lu: terminate called (uncaught C++ exception?) in thread %lu\n",
               GetCurrentProcessId(), GetCurrentThreadId());
  std::abort();
}

// The program's ctest resource locks (RZ_TEST_LOCKS, comma-separated), each also taken as a
// lock across processes for the whole run: ctest keeps apart the tests of one run only, not
// those of two runs in one tree nor a program run by hand. Taken in name order, so that two
// programs never wait for each other's. A test program that the test starts (itself, in a
// child role) runs under its parent's locks: the variable is not passed on.
bool TakeTestLocks(std::vector<std::unique_ptr<rz::harness::CrossProcessLock>>& locks) {
  const char* list = std::getenv("RZ_TEST_LOCKS");
  std::vector<std::string> names;
  std::istringstream in(list == nullptr ? "" : list);
  for (std::string name; std::getline(in, name, ',');) {
    if (!name.empty()) names.push_back(name);
  }
  SetEnvironmentVariableA("RZ_TEST_LOCKS", nullptr);
  std::sort(names.begin(), names.end());
  const std::string holder = rz::harness::ThisTestProcess(::testing::GTEST_FLAG(filter));
  for (const std::string& name : names) {
    locks.push_back(std::make_unique<rz::harness::CrossProcessLock>("RZ240Tests_Lock_" + name, holder));
    if (!locks.back()->Held()) {
      std::printf("test process %lu: %s\n", GetCurrentProcessId(), locks.back()->Error().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  SetUnhandledExceptionFilter(ReportUnhandled);
  std::set_terminate(ReportTerminate);
  // The first line: a process that stops before its tests start shows whether it reached main.
  // Test discovery reads the listing alone.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::printf("test process %lu: started at %02u:%02u:%02u.%03u\n", GetCurrentProcessId(), now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  }
  rz::harness::EnterSeamScope();
  ::testing::InitGoogleTest(&argc, argv);
  if (!listing) rz::harness::StartHangWatchdog();
  std::vector<std::unique_ptr<rz::harness::CrossProcessLock>> locks;
  if (!listing && !TakeTestLocks(locks)) return 1;
  const int result = RUN_ALL_TESTS();
  if (result != 0) std::printf("test process %lu: exit code %d\n", GetCurrentProcessId(), result);
  return result;
}
