#pragma once
// The OPOS device entries of HKEY_LOCAL_MACHINE (the POSPrinter and CashDrawer keys, 64-bit
// view) are shared by every test program of one Wine prefix. A program that lists those keys
// misses or repeats names when another creates or deletes an entry meanwhile. Tests that list
// them hold this lock for their whole run; tests that only create and delete entries of their
// own hold it around each creation and deletion.
//
// Taken again on the owning thread it nests; construct and destroy an object on one thread.
#include "cross_process_lock.h"

namespace rz::harness {

class DeviceEntriesLock {
 public:
  DeviceEntriesLock();
  DeviceEntriesLock(const DeviceEntriesLock&) = delete;
  DeviceEntriesLock& operator=(const DeviceEntriesLock&) = delete;

  bool Held() const { return lock_.Held(); }

 private:
  CrossProcessLock lock_;
};

}  // namespace rz::harness
