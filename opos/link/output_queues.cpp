/*
 * Holds output requests in an immediate and a normal queue, and copies of requests in a wait list
 * until an answer removes them or a retry queues them again. New entries go to the front and the
 * oldest is taken from the back. Each of the three lists has its own lock; methods that need two
 * at once take them with scoped_lock, which avoids a deadlock whatever the order.
 */
#include "opos/link/output_queues.h"

#include <algorithm>

namespace rz::opos {

std::int32_t OutputQueues::Add(std::unique_ptr<COutputRequest> request, bool normalQueue) {
  const std::int32_t id = ids_.Next();
  // The ID is stored before queueing, because another thread may take the request as soon as the
  // lock is released.
  request->outputId = id;
  std::mutex& lock = normalQueue ? normalLock_ : immediateLock_;
  Queue& queue = normalQueue ? normal_ : immediate_;
  std::lock_guard guard(lock);
  queue.push_front(std::move(request));
  return id;
}

std::unique_ptr<COutputRequest> OutputQueues::TakeNext(const std::function<void()>& whenEmpty) {
  std::scoped_lock lock(immediateLock_, normalLock_);
  Queue& queue = !immediate_.empty() ? immediate_ : normal_;
  if (queue.empty()) {
    // Runs with both queue locks held, so no Add can slip in between the empty check and the
    // callback; the callback must not call a method that takes these locks.
    if (whenEmpty) whenEmpty();
    return nullptr;
  }
  auto request = std::move(queue.back());
  queue.pop_back();
  return request;
}

bool OutputQueues::PrepareBytes(COutputRequest& request, const std::function<void(const std::string&)>& firmware) {
  if (!request.block) return true;
  request.block->Callback(kCallbackTranslate);
  // total is read after the translate callback, so a change made there counts. Nothing to send is
  // still a success here; false comes only when JoinItems yields no bytes.
  if (request.block->total <= 0) {
    request.bytes.clear();
    return true;
  }
  request.bytes = JoinItems(*request.block, firmware);
  return !request.bytes.empty();
}

// The caller must hold the queue's lock. Kept requests stay in their order, and the abandoned ones
// are destroyed with the old queue on return.
void OutputQueues::DropFrom(Queue& queue, bool clearableOnly) {
  Queue kept;
  for (auto& request : queue) {
    if (clearableOnly && !request->clearable) {
      kept.push_back(std::move(request));
    } else {
      request->Abandon(kErrorRequestDropped);
    }
  }
  queue.swap(kept);
}

void OutputQueues::ClearOutput() {
  std::scoped_lock lock(immediateLock_, normalLock_);
  DropFrom(immediate_, true);
  DropFrom(normal_, true);
}

void OutputQueues::DiscardQueued() {
  {
    std::lock_guard lock(immediateLock_);
    DropFrom(immediate_, false);
  }
  std::lock_guard lock(normalLock_);
  DropFrom(normal_, false);
}

bool OutputQueues::Withdraw(std::int32_t outputId) {
  std::scoped_lock lock(immediateLock_, normalLock_);
  for (Queue* queue : {&immediate_, &normal_}) {
    const auto found = std::find_if(queue->begin(), queue->end(),
                                    [outputId](const auto& request) { return request->outputId == outputId; });
    if (found != queue->end()) {
      // Erased without Abandon, unlike in DropFrom; the caller learns of the removal by the result
      // only.
      queue->erase(found);
      return true;
    }
  }
  return false;
}

void OutputQueues::AddWaitEntry(const COutputRequest& request, std::uint64_t now) {
  WaitEntry entry{now, request.CopyWithoutBlock()};
  std::lock_guard lock(waitLock_);
  wait_.push_front(std::move(entry));
}

bool OutputQueues::DestroyWaitEntry(std::int32_t outputId) {
  std::lock_guard lock(waitLock_);
  for (auto entry = wait_.rbegin(); entry != wait_.rend(); ++entry) {
    if (entry->request->outputId == outputId) {
      // base() of a reverse iterator points one element past it, so the next one's base is the
      // entry itself. The search runs from the oldest, which goes first if an ID occurs twice.
      wait_.erase(std::next(entry).base());
      return true;
    }
  }
  return false;
}

int OutputQueues::RetryWaitQueue() {
  // Both locks are held for the whole move, so no other thread finds a request in neither list.
  // Waiting 7, 6, 5 from the front leaves 5 at the tail, ahead of what was already queued.
  std::scoped_lock lock(immediateLock_, waitLock_);
  int count = 0;
  for (auto& entry : wait_) {  // newest first, each to the tail: the oldest ends up taken first
    immediate_.push_back(std::move(entry.request));
    ++count;
  }
  wait_.clear();
  return count;
}

void OutputQueues::ClearWaitQueue() {
  std::lock_guard lock(waitLock_);
  wait_.clear();
}

bool OutputQueues::RestampNewest(std::int32_t outputId, std::uint64_t now) {
  std::lock_guard lock(waitLock_);
  // Only the front entry is compared: once it has been answered or a newer one added, nothing is
  // stamped.
  if (wait_.empty() || wait_.front().request->outputId != outputId) return false;
  wait_.front().stamp = now;
  return true;
}

std::optional<OutputQueues::WaitHead> OutputQueues::OldestWaiting() const {
  std::lock_guard lock(waitLock_);
  if (wait_.empty()) return std::nullopt;
  const WaitEntry& oldest = wait_.back();
  // Values are copied out, since the entry may be erased once the lock is released.
  return WaitHead{oldest.request->outputId, oldest.stamp, oldest.request->serviceObject};
}

std::size_t OutputQueues::ImmediateCount() const {
  std::lock_guard lock(immediateLock_);
  return immediate_.size();
}

std::size_t OutputQueues::NormalCount() const {
  std::lock_guard lock(normalLock_);
  return normal_.size();
}

std::vector<std::int32_t> OutputQueues::WaitingIds() const {
  std::lock_guard lock(waitLock_);
  std::vector<std::int32_t> ids;
  for (auto entry = wait_.rbegin(); entry != wait_.rend(); ++entry) ids.push_back(entry->request->outputId);
  return ids;
}

}  // namespace rz::opos
