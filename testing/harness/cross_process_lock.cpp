/*
 * Waits for a named mutex in two stages, so that a long wait can be reported while it lasts, then
 * records the new holder for the reports of other processes. Failure shows only in Held() and
 * Error(), so a caller must check before relying on the lock.
 */
#include "cross_process_lock.h"

#include <gtest/gtest.h>

#include <iostream>

#include "win32/registry.h"

namespace rz::harness {
namespace {

// Longer than any test that holds a lock for its whole run.
constexpr DWORD kLongestWaitMs = 10 * 60 * 1000;
constexpr DWORD kReportedWaitMs = 10000;
constexpr char kHolderKey[] = "Software\\RZ240Tests";

}  // namespace

CrossProcessLock::CrossProcessLock(const std::string& name, const std::string& holder)
    : name_(name), mutex_(name) {
  if (!mutex_.IsValid()) {
    error_ = name + ": CreateMutex failed, error " + std::to_string(mutex_.LastError());
    return;
  }
  const std::string holderValue = name + "Holder";
  win32::WaitResult result = mutex_.Wait(kReportedWaitMs);
  if (result == win32::WaitResult::kTimeout) {
    std::cout << name << ": waiting since " << kReportedWaitMs / 1000 << " s; last taken by "
              << win32::ReadStringValue(HKEY_CURRENT_USER, kHolderKey, holderValue).value_or("(unknown)")
              << std::endl;
    // The rest of the total limit: 600000 - 10000 leaves 590000 ms. Results other than a time-out
    // skip this second wait.
    result = mutex_.Wait(kLongestWaitMs - kReportedWaitMs);
  }
  held_ = win32::Holds(result);
  if (!held_) {
    error_ = name + " not obtained: " + win32::ToString(result);
    return;
  }
  // Written only with the mutex held, so waiting processes do not overwrite it. It is not cleared
  // on release, which is why the report says "last taken by".
  win32::WriteStringValue(HKEY_CURRENT_USER, kHolderKey, holderValue, holder);
}

CrossProcessLock::~CrossProcessLock() {
  // Only a mutex that was obtained may be released.
  if (held_) mutex_.Release();
}

std::string ThisTestProcess(const std::string& outside) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return "process " + std::to_string(GetCurrentProcessId()) + " (" +
         (test == nullptr ? outside : std::string(test->test_suite_name()) + "." + test->name()) + ")";
}

}  // namespace rz::harness
