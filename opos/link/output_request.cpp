#include "opos/link/output_request.h"

namespace rz::opos {

bool ResultSlot::Store(std::int32_t value) {
  std::lock_guard lock(mutex_);
  if (value_ != kPending) return false;
  value_ = value;
  return true;
}

std::int32_t ResultSlot::Value() const {
  std::lock_guard lock(mutex_);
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
