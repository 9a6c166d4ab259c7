/*
 * Keeps the suspend bit in memory and mirrors it to the registry and the event, with stored_
 * holding the last value written successfully so that RetryPendingWrite writes only when current_
 * differs from it.
 */
#include "suspend_state.h"

namespace rz::zenqop {

bool SuspendState::Write(DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kStatusKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool written = RegSetValueExW(key, kStatusValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                      sizeof value) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (written) stored_ = value;
  return written;
}

void SuspendState::Start() {
  current_ = previous_ = 0;
  // current_ is only ever 0 or 1, so it cannot equal this value, and a failed first Write is
  // retried later.
  stored_ = ~0u;  // unknown until written
  Write(0);
}

bool SuspendState::OnPowerBroadcast(WPARAM event) {
  previous_ = current_;
  if (event == PBT_APMSUSPEND) {
    current_ |= kSuspendingBit;
    // Set before the registry is tried, so waiters learn of the suspend even when Write fails.
    SetEvent(event_);
  } else if (event == PBT_APMRESUMESUSPEND) {
    current_ &= ~kSuspendingBit;
    ResetEvent(event_);
  } else {
    return true;
  }
  // A repeated suspend or resume changes no bit and is not written again.
  if (current_ == previous_) return true;
  return Write(current_);
}

void SuspendState::RetryPendingWrite() {
  if (current_ != stored_) Write(current_);
}

}  // namespace rz::zenqop
