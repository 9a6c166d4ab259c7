#pragma once
#include <windows.h>

#include <string>

#include "win32/unique_handle.h"
#include "win32/wait_result.h"

namespace rz::win32 {

// Named kernel objects (ANSI names; an empty name makes an unnamed object). Each constructor
// creates the object or, when the name exists already, opens the existing one as it is
// (its current count or state; the creation arguments are then ignored). IsValid() is false
// when neither worked; LastError() keeps the reason.

class NamedSemaphore {
 public:
  NamedSemaphore(const std::string& name, LONG initialCount, LONG maximumCount);

  bool IsValid() const { return handle_.IsValid(); }
  bool AlreadyExisted() const { return existed_; }
  DWORD LastError() const { return error_; }
  HANDLE Handle() const { return handle_.Get(); }

  // Takes one count.
  WaitResult Wait(DWORD timeoutMs);
  // Gives back `count`; `previousCount` (optional) receives the count before the release.
  bool Release(LONG count = 1, LONG* previousCount = nullptr);

 private:
  UniqueHandle handle_;
  bool existed_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name, bool initiallyOwned = false);

  bool IsValid() const { return handle_.IsValid(); }
  bool AlreadyExisted() const { return existed_; }
  DWORD LastError() const { return error_; }
  HANDLE Handle() const { return handle_.Get(); }

  // kAbandoned: the previous owner ended holding it; the caller owns it now.
  WaitResult Wait(DWORD timeoutMs);
  bool Release();

 private:
  UniqueHandle handle_;
  bool existed_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

class NamedEvent {
 public:
  NamedEvent(const std::string& name, bool manualReset, bool initiallySet);

  bool IsValid() const { return handle_.IsValid(); }
  bool AlreadyExisted() const { return existed_; }
  DWORD LastError() const { return error_; }
  HANDLE Handle() const { return handle_.Get(); }

  WaitResult Wait(DWORD timeoutMs);
  bool Set();
  bool Reset();

 private:
  UniqueHandle handle_;
  bool existed_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace rz::win32
