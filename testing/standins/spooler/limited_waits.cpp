#include "limited_waits.h"

namespace rz::standins {

LimitedWaits& LimitedWaits::Instance() {
  static LimitedWaits waits;
  return waits;
}

LimitedWaits::LimitedWaits() : limitPassed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void LimitedWaits::Hold(bool hold) {
  held_ = hold;
  if (!hold) PassLimit();
}

void LimitedWaits::PassLimit() {
  SetEvent(limitPassed_);
  while (waiting_ > 0) Sleep(1);
  ResetEvent(limitPassed_);
}

DWORD WINAPI LimitedWaits::Wait(HANDLE object, DWORD limitMs) {
  LimitedWaits& self = Instance();
  if (!self.held_ || limitMs == 0) return WaitForSingleObject(object, limitMs);
  ++self.waiting_;
  const HANDLE either[] = {object, self.limitPassed_};
  const DWORD result = WaitForMultipleObjects(2, either, FALSE, INFINITE);
  --self.waiting_;
  return result == WAIT_OBJECT_0 + 1 ? WAIT_TIMEOUT : result;
}

}  // namespace rz::standins
