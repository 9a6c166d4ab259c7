#include "opos/link/leased_handle.h"

namespace rz::opos {
namespace {

constexpr DWORD kCancelAgainMs = 10;

class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace

HANDLE LeasedHandle::Get() const {
  ExclusiveLock lock(lock_);
  return handle_;
}

void LeasedHandle::Install(HANDLE handle) {
  ExclusiveLock lock(lock_);
  handle_ = handle;
}

LeasedHandle::Lease LeasedHandle::Borrow() {
  ExclusiveLock lock(lock_);
  if (handle_ == nullptr) return Lease(nullptr, nullptr);
  ++borrowers_;
  return Lease(this, handle_);
}

void LeasedHandle::GiveBack() {
  ExclusiveLock lock(lock_);
  if (--borrowers_ == 0) WakeAllConditionVariable(&returned_);
}

// A borrower may start its request just after a cancel, so the cancel is repeated until every
// borrower has given the handle back.
HANDLE LeasedHandle::Withdraw() {
  ExclusiveLock lock(lock_);
  const HANDLE old = handle_;
  handle_ = nullptr;
  while (borrowers_ > 0) {
    CancelIoEx(old, nullptr);
    SleepConditionVariableSRW(&returned_, &lock_, kCancelAgainMs, 0);
  }
  return old;
}

}  // namespace rz::opos
