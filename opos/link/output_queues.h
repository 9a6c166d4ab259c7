#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "opos/link/output_id.h"
#include "opos/link/output_request.h"

namespace rz::opos {

// The output requests of one link: the immediate and the normal queue (first in, first
// out; the immediate queue is taken first) and the print-completion wait queue of the
// requests whose process-id answer has not come yet. Lock order: immediate, normal; and
// immediate, wait.
class OutputQueues {
 public:
  struct WaitHead {
    std::int32_t outputId = 0;
    std::uint64_t stamp = 0;
    OutputOwner* serviceObject = nullptr;
  };

  OutputIdCounter& Ids() { return ids_; }
  const OutputIdCounter& Ids() const { return ids_; }

  // Gives the request the next OutputID and queues it; returns the OutputID.
  std::int32_t Add(std::unique_ptr<COutputRequest> request, bool normalQueue);
  // The next request (immediate queue first), or null; when there is none, `whenEmpty`
  // runs while both queues are still locked.
  std::unique_ptr<COutputRequest> TakeNext(const std::function<void()>& whenEmpty = {});
  // Turns a taken request's block into bytes (callback mode 1, then the items joined).
  // False when the block's items gave no byte at all: nothing is to be sent.
  static bool PrepareBytes(COutputRequest& request, const std::function<void(const std::string&)>& firmware);

  // Drops the clearable requests of both queues; synchronous callers get kErrorRequestDropped.
  void ClearOutput();
  // Drops every queued request (the port closes); synchronous callers as above.
  void DiscardQueued();
  // Takes `outputId`'s request out of its queue unsent; false when it is no longer queued.
  bool Withdraw(std::int32_t outputId);

  void AddWaitEntry(const COutputRequest& request, std::uint64_t now);
  // Removes the oldest entry of `outputId`; false when none waits.
  bool DestroyWaitEntry(std::int32_t outputId);
  // Requeues every waiting request ahead of the immediate queue, oldest first; the count.
  int RetryWaitQueue();
  void ClearWaitQueue();
  // Restamps the newest entry when it is `outputId`'s; true when it was.
  bool RestampNewest(std::int32_t outputId, std::uint64_t now);
  std::optional<WaitHead> OldestWaiting() const;

  std::size_t ImmediateCount() const;
  std::size_t NormalCount() const;
  // The waiting OutputIDs, oldest first.
  std::vector<std::int32_t> WaitingIds() const;

 private:
  using Queue = std::deque<std::unique_ptr<COutputRequest>>;  // head at the front
  static void DropFrom(Queue& queue, bool clearableOnly);

  OutputIdCounter ids_;
  mutable std::mutex immediateLock_;
  Queue immediate_;
  mutable std::mutex normalLock_;
  Queue normal_;
  mutable std::mutex waitLock_;
  std::deque<WaitEntry> wait_;  // newest at the front
};

}  // namespace rz::opos
