#pragma once
#include <windows.h>

namespace rz::opos {

// The port handle that the link's threads share. I/O borrows it for the length of one request;
// the handle is read and swapped under a short lock only, so no thread waits behind another
// thread's I/O. Withdraw takes the handle away: later borrowers get none, the I/O still in
// flight on it is cancelled and awaited, and only then may the caller close it.
class LeasedHandle {
 public:
  // A borrowed handle (null when the port is closed), given back at the end of the scope.
  class Lease {
   public:
    Lease(Lease&& other) noexcept : owner_(other.owner_), handle_(other.handle_) { other.owner_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (owner_ != nullptr) owner_->GiveBack();
    }
    HANDLE Get() const { return handle_; }

   private:
    friend class LeasedHandle;
    Lease(LeasedHandle* owner, HANDLE handle) : owner_(owner), handle_(handle) {}
    LeasedHandle* owner_;
    HANDLE handle_;
  };

  LeasedHandle() = default;
  LeasedHandle(const LeasedHandle&) = delete;
  LeasedHandle& operator=(const LeasedHandle&) = delete;

  HANDLE Get() const;
  void Install(HANDLE handle);
  Lease Borrow();
  // Null when no handle was installed.
  HANDLE Withdraw();

 private:
  void GiveBack();

  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE returned_ = CONDITION_VARIABLE_INIT;
  HANDLE handle_ = nullptr;
  int borrowers_ = 0;
};

}  // namespace rz::opos
