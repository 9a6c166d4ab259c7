/*
 * Lets a test decide when limited waits time out. While the clock is held, a wait blocks on its
 * own object and on the event of the current round; PassLimit retires that round and sets its
 * event. Waiters share ownership of their round, so its event outlives the swap.
 */
#include "limited_waits.h"

#include <utility>

namespace rz::standins {

LimitedWaits::Round::Round() : limitPassed(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

LimitedWaits::Round::~Round() { CloseHandle(limitPassed); }

LimitedWaits& LimitedWaits::Instance() {
  static LimitedWaits waits;
  return waits;
}

LimitedWaits::LimitedWaits() : round_(std::make_shared<Round>()) {}

void LimitedWaits::Hold(bool hold) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = hold;
  }
  // Called after the lock is released, since PassLimit takes the same mutex.
  if (!hold) PassLimit();
}

int LimitedWaits::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return round_->waiting;
}

void LimitedWaits::PassLimit() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The new round is in place before the old event is set, so a later wait cannot be passed by it.
  const std::shared_ptr<Round> passed = std::exchange(round_, std::make_shared<Round>());
  SetEvent(passed->limitPassed);
  left_.wait(lock, [&] { return passed->waiting == 0; });
}

std::shared_ptr<LimitedWaits::Round> LimitedWaits::Join(DWORD limitMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A zero limit only polls, so it needs no held clock.
  if (!held_ || limitMs == 0) return nullptr;
  ++round_->waiting;
  return round_;
}

void LimitedWaits::Leave(Round& round) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --round.waiting;
  }
  left_.notify_all();
}

DWORD WINAPI LimitedWaits::Wait(HANDLE object, DWORD limitMs) {
  LimitedWaits& self = Instance();
  const std::shared_ptr<Round> round = self.Join(limitMs);
  if (!round) return WaitForSingleObject(object, limitMs);
  // The object comes first: when both are signalled the lowest index is reported, and the object
  // wins over the time-out.
  const HANDLE either[] = {object, round->limitPassed};
  const DWORD result = WaitForMultipleObjects(2, either, FALSE, INFINITE);
  self.Leave(*round);
  return result == WAIT_OBJECT_0 + 1 ? WAIT_TIMEOUT : result;
}

}  // namespace rz::standins
