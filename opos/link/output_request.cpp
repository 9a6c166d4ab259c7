/*
 * Carries the result of a synchronous request to its waiting caller through a slot that keeps the
 * first value stored, and copies a request without its print block.
 */
#include "opos/link/output_request.h"

namespace rz::opos {

bool ResultSlot::Store(std::int32_t value) {
  {
    std::lock_guard lock(mutex_);
    // The first result wins: if Abandon has stored 11, a later Store(0) returns false and the
    // caller still reads 11.
    if (value_ != kPending) return false;
    value_ = value;
  }
  stored_.notify_all();
  return true;
}

std::int32_t ResultSlot::Value() const {
  std::lock_guard lock(mutex_);
  return value_;
}

std::int32_t ResultSlot::WaitFor(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  stored_.wait_for(lock, limit, [this] { return value_ != kPending; });
  return value_;
}

std::unique_ptr<COutputRequest> COutputRequest::CopyWithoutBlock() const {
  auto copy = std::make_unique<COutputRequest>();
  copy->bytes = bytes;
  copy->kind = kind;
  copy->serviceObject = serviceObject;
  copy->message = message;
  copy->wParam = wParam;
  copy->slot = slot;
  copy->outputId = outputId;
  copy->clearable = clearable;
  copy->wantsCompletion = wantsCompletion;
  return copy;
}

}  // namespace rz::opos
