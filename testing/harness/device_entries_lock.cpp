#include "device_entries_lock.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "win32/registry.h"

namespace rz::harness {
namespace {

constexpr char kName[] = "RZ240Tests_OposDeviceEntries";
// Longer than any test that holds the lock for its whole run.
constexpr DWORD kLongestWaitMs = 10 * 60 * 1000;
// A wait longer than this says so in the test's output, naming the last holder.
constexpr DWORD kReportedWaitMs = 10000;
constexpr char kHolderKey[] = "Software\\RZ240Tests";
constexpr char kHolderValue[] = "DeviceEntriesLockHolder";

std::string ThisHolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return "process " + std::to_string(GetCurrentProcessId()) + " (" +
         (test == nullptr ? std::string("outside a test") : std::string(test->test_suite_name()) + "." + test->name()) +
         ")";
}

}  // namespace

DeviceEntriesLock::DeviceEntriesLock() : mutex_(kName) {
  if (!mutex_.IsValid()) {
    ADD_FAILURE() << "device entries lock: CreateMutex failed, error " << mutex_.LastError();
    return;
  }
  win32::WaitResult result = mutex_.Wait(kReportedWaitMs);
  if (result == win32::WaitResult::kTimeout) {
    std::cout << "device entries lock: waiting since " << kReportedWaitMs / 1000 << " s; last taken by "
              << win32::ReadStringValue(HKEY_CURRENT_USER, kHolderKey, kHolderValue).value_or("(unknown)") << std::endl;
    result = mutex_.Wait(kLongestWaitMs - kReportedWaitMs);
  }
  held_ = win32::Holds(result);
  if (!held_) ADD_FAILURE() << "device entries lock not obtained: " << win32::ToString(result);
  if (held_) win32::WriteStringValue(HKEY_CURRENT_USER, kHolderKey, kHolderValue, ThisHolder());
}

DeviceEntriesLock::~DeviceEntriesLock() {
  if (held_) mutex_.Release();
}

}  // namespace rz::harness
