#include "device_entries_lock.h"

#include <gtest/gtest.h>

namespace rz::harness {
namespace {

constexpr char kName[] = "RZ240Tests_OposDeviceEntries";
// Longer than any test that holds the lock for its whole run.
constexpr DWORD kLongestWaitMs = 10 * 60 * 1000;

}  // namespace

DeviceEntriesLock::DeviceEntriesLock() : mutex_(kName) {
  if (!mutex_.IsValid()) {
    ADD_FAILURE() << "device entries lock: CreateMutex failed, error " << mutex_.LastError();
    return;
  }
  const win32::WaitResult result = mutex_.Wait(kLongestWaitMs);
  held_ = win32::Holds(result);
  if (!held_) ADD_FAILURE() << "device entries lock not obtained: " << win32::ToString(result);
}

DeviceEntriesLock::~DeviceEntriesLock() {
  if (held_) mutex_.Release();
}

}  // namespace rz::harness
