/*
 * Wraps semaphores, mutexes and events in one pattern: the constructor clears the thread's last
 * error, creates the object and lets Adopt record the outcome. Later calls work on the stored
 * handle, and the releasing and setting ones return false when there is none.
 */
#include "win32/named_objects.h"

namespace rz::win32 {
namespace {

const char* NameOrNull(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

// Stores the creation outcome: the handle, whether the name existed, and the error.
void Adopt(HANDLE created, UniqueHandle& handle, bool& existed, DWORD& error) {
  // Read before Reset, which may make system calls that change it.
  error = GetLastError();
  handle.Reset(created);
  existed = created != nullptr && error == ERROR_ALREADY_EXISTS;
  // ERROR_ALREADY_EXISTS comes with a usable handle, so it is kept as `existed` and not as an
  // error.
  if (created != nullptr) error = ERROR_SUCCESS;
}

}  // namespace

NamedSemaphore::NamedSemaphore(const std::string& name, LONG initialCount, LONG maximumCount) {
  // Clears an older ERROR_ALREADY_EXISTS, which Adopt could otherwise mistake for the result of
  // this creation.
  SetLastError(ERROR_SUCCESS);
  Adopt(CreateSemaphoreA(nullptr, initialCount, maximumCount, NameOrNull(name)), handle_,
        existed_, error_);
}

WaitResult NamedSemaphore::Wait(DWORD timeoutMs) { return WaitOn(handle_.Get(), timeoutMs); }

bool NamedSemaphore::Release(LONG count, LONG* previousCount) {
  return IsValid() && ReleaseSemaphore(handle_.Get(), count, previousCount) != FALSE;
}

NamedMutex::NamedMutex(const std::string& name, bool initiallyOwned) {
  SetLastError(ERROR_SUCCESS);
  Adopt(CreateMutexA(nullptr, initiallyOwned ? TRUE : FALSE, NameOrNull(name)), handle_,
        existed_, error_);
}

WaitResult NamedMutex::Wait(DWORD timeoutMs) { return WaitOn(handle_.Get(), timeoutMs); }

// Succeeds only on the thread that owns the mutex.
bool NamedMutex::Release() { return IsValid() && ReleaseMutex(handle_.Get()) != FALSE; }

NamedEvent::NamedEvent(const std::string& name, bool manualReset, bool initiallySet) {
  SetLastError(ERROR_SUCCESS);
  Adopt(CreateEventA(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE,
                     NameOrNull(name)),
        handle_, existed_, error_);
}

WaitResult NamedEvent::Wait(DWORD timeoutMs) { return WaitOn(handle_.Get(), timeoutMs); }

bool NamedEvent::Set() { return IsValid() && SetEvent(handle_.Get()) != FALSE; }

bool NamedEvent::Reset() { return IsValid() && ResetEvent(handle_.Get()) != FALSE; }

}  // namespace rz::win32
