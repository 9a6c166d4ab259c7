/*
 * Holds the events waiting for the application and lets one at a time through to the window.
 * StartDelivery moves a record out of the list and returns a cookie. The receiver trades that
 * cookie for the record with TakeInFlight and then calls FinishDelivery, while CancelDelivery
 * undoes a start whose notice could not be sent. One mutex guards the list, the freeze flags and
 * the flight state.
 */
#include "opos/service/event_queue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rz::opos {
namespace {

// Records of other kinds are passed over by StartDelivery and stay queued until a purge or clear
// removes them.
bool Deliverable(const EventQueue::Record& record) {
  return record != nullptr && record->Kind() >= kEventDirectIO && record->Kind() <= kEventStatusUpdate;
}

}  // namespace

void EventQueue::Add(Record record) {
  if (record == nullptr) return;
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
}

std::uint64_t EventQueue::StartDelivery() {
  std::lock_guard lock(mutex_);
  if (freezeEvents_ || coFreezeEvents_ || inFlightCookie_ != 0) return 0;
  const auto next = std::find_if(records_.begin(), records_.end(), Deliverable);
  if (next == records_.end()) return 0;
  inFlight_ = std::move(*next);
  records_.erase(next);
  inFlightCookie_ = nextCookie_++;
  return inFlightCookie_;
}

EventQueue::Record EventQueue::TakeInFlight(std::uint64_t cookie) {
  std::lock_guard lock(mutex_);
  if (cookie == 0 || cookie != inFlightCookie_) return nullptr;
  // Moving the record out leaves inFlight_ null but the cookie set, so StartDelivery keeps
  // returning 0 while the event is being fired.
  return std::move(inFlight_);
}

void EventQueue::FinishDelivery(std::uint64_t cookie) {
  std::lock_guard lock(mutex_);
  if (cookie == 0 || cookie != inFlightCookie_) return;
  inFlightCookie_ = 0;
  inFlight_.reset();
}

void EventQueue::CancelDelivery(std::uint64_t cookie) {
  std::lock_guard lock(mutex_);
  if (cookie == 0 || cookie != inFlightCookie_) return;
  // Null once TakeInFlight has handed the record out; then only the flight mark is cleared.
  // Otherwise the head position keeps the original order.
  if (inFlight_ != nullptr) records_.push_front(std::move(inFlight_));
  inFlightCookie_ = 0;
}

bool EventQueue::SetFreezeEvents(bool frozen) {
  std::lock_guard lock(mutex_);
  freezeEvents_ = frozen;
  return !freezeEvents_ && !coFreezeEvents_;
}

bool EventQueue::SetCOFreezeEvents(bool frozen) {
  std::lock_guard lock(mutex_);
  coFreezeEvents_ = frozen;
  return !freezeEvents_ && !coFreezeEvents_;
}

bool EventQueue::Frozen() const {
  std::lock_guard lock(mutex_);
  return freezeEvents_ || coFreezeEvents_;
}

bool EventQueue::HoldsError() const {
  std::lock_guard lock(mutex_);
  // Looks at queued records only; an error record already in flight does not count.
  return std::any_of(records_.begin(), records_.end(),
                     [](const Record& record) { return record->Kind() == kEventError; });
}

bool EventQueue::IsOutputError(const COPOSEvent& record) {
  // The kind is tested first because the cast is valid only for error records.
  return record.Kind() == kEventError && static_cast<const CErrorEventExt&>(record).ErrorLocus == OPOS_EL_OUTPUT;
}

// Records are deleted after the lock is given back: deleting an error record answers it.
void EventQueue::PurgeOutputEvents() {
  std::vector<Record> removed;
  {
    std::lock_guard lock(mutex_);
    std::deque<Record> kept;
    for (Record& record : records_) {
      const bool keep = record->Kind() == kEventError && !IsOutputError(*record);
      if (keep) {
        kept.push_back(std::move(record));
      } else {
        removed.push_back(std::move(record));
      }
    }
    records_ = std::move(kept);
  }
}

bool EventQueue::FlushOutputErrorEvents() {
  std::vector<Record> removed;
  {
    std::lock_guard lock(mutex_);
    std::deque<Record> kept;
    for (Record& record : records_) {
      if (IsOutputError(*record)) {
        removed.push_back(std::move(record));
      } else {
        kept.push_back(std::move(record));
      }
    }
    records_ = std::move(kept);
  }
  return !removed.empty();
}

void EventQueue::Clear() {
  // Declared outside the locked block so that the records are destroyed after the mutex is
  // released.
  std::deque<Record> removed;
  {
    std::lock_guard lock(mutex_);
    removed.swap(records_);
  }
}

std::size_t EventQueue::Size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

bool EventQueue::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlightCookie_ != 0;
}

}  // namespace rz::opos
