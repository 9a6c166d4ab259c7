#pragma once
#include <windows.h>

#include "opos/link/c_shared_port.h"

namespace rz::opos {

// Holds the cross-process shared-port lock for the scope, without a time limit; gives it back
// only when it was taken.
class SharedPortScope {
 public:
  explicit SharedPortScope(CSharedPort& port) : port_(port) {
    const DWORD waited = port_.Lock(INFINITE);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~SharedPortScope() {
    if (held_) port_.Unlock();
  }
  SharedPortScope(const SharedPortScope&) = delete;
  SharedPortScope& operator=(const SharedPortScope&) = delete;

 private:
  CSharedPort& port_;
  bool held_ = false;
};

}  // namespace rz::opos
