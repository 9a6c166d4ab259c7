/*
 * Answers error events at once or holds one until the test calls Answer, and guards the recorded
 * lists with the same mutex as the held event.
 */
#include "recording_owner.h"

namespace rz::opos {

bool RecordingOwner::PostErrorEvent(std::unique_ptr<CErrorEventExt> record) {
  ++errorEvents;
  if (!hold_) {
    record->answer->Give(answer.load());
    return true;
  }
  std::lock_guard lock(mutex_);
  held_ = std::move(record);
  return true;
}

bool RecordingOwner::Answer(std::int32_t value) {
  std::unique_ptr<CErrorEventExt> held;
  {
    // The record leaves held_ under the lock but is answered after it, so Give never runs with
    // mutex_ held.
    std::lock_guard lock(mutex_);
    held.swap(held_);
  }
  if (!held) return false;
  held->answer->Give(value);
  return true;
}

void RecordingOwner::Record(std::vector<std::int32_t>& list, std::int32_t value) {
  std::lock_guard lock(mutex_);
  list.push_back(value);
}

std::vector<std::int32_t> RecordingOwner::Copy(const std::vector<std::int32_t>& list) const {
  std::lock_guard lock(mutex_);
  return list;
}

}  // namespace rz::opos
