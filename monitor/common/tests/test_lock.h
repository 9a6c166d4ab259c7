#pragma once
#include <windows.h>

namespace rz::monitor::testing_support {

// The connection block has one fixed name in the whole prefix: test programs that look at it
// hold this lock for the whole test, so programs run side by side do not write into each other's.
// So do those that run the monitor helper, whose instance, window and suspend state are also one
// per prefix.
class StatusBlockTestLock {
 public:
  StatusBlockTestLock() : mutex_(CreateMutexW(nullptr, FALSE, L"RZ240 tests: status block")) {
    if (mutex_) WaitForSingleObject(mutex_, 120000);
  }
  ~StatusBlockTestLock() {
    if (mutex_) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  StatusBlockTestLock(const StatusBlockTestLock&) = delete;
  StatusBlockTestLock& operator=(const StatusBlockTestLock&) = delete;

 private:
  HANDLE mutex_;
};

}  // namespace rz::monitor::testing_support
