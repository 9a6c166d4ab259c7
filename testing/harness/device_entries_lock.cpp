/*
 * Reports a lock that was not obtained as a non-fatal test failure, so the caller carries on
 * without it.
 */
#include "device_entries_lock.h"

#include <gtest/gtest.h>

namespace rz::harness {

DeviceEntriesLock::DeviceEntriesLock() : lock_("RZ240Tests_OposDeviceEntries", ThisTestProcess()) {
  if (!lock_.Held()) ADD_FAILURE() << "device entries lock: " << lock_.Error();
}

}  // namespace rz::harness
