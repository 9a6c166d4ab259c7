/*
 * Hands out buffered bytes, refilling only when all are used; a count above 256 is cut to the
 * buffer.
 */
#include "opos/link/queued_bytes.h"

#include <algorithm>

namespace rz::opos {

bool QueuedBytes::Next(std::uint8_t* byte) {
  if (next_ == end_) {
    Drop();
    end_ = std::min(read_(buffer_.data(), buffer_.size()), buffer_.size());
    if (end_ == 0) return false;
  }
  *byte = buffer_[next_++];
  return true;
}

}  // namespace rz::opos
