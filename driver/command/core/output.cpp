#include "output.h"

#include <algorithm>
#include <cstring>

namespace rz::cmnd {

Output::Output(SpoolSink* sink, PageStore* pages, size_t capacity, uint8_t* storage)
    : sink_(sink), pages_(pages) {
  capacity = std::max<size_t>(capacity, 1);
  if (!storage) {
    owned_.resize(capacity);
    storage = owned_.data();
  }
  buffer_ = {storage, capacity};
}

bool Output::Put(std::span<const uint8_t> bytes) {
  if (failed_) return false;
  while (!bytes.empty()) {
    if (fill_ == buffer_.size() && !Flush()) return false;
    if (fill_ == 0 && bytes.size() >= buffer_.size()) {
      // A whole buffer or more: written through in buffer-sized pieces.
      const auto piece = bytes.first(buffer_.size());
      if (!Emit(piece)) return false;
      bytes = bytes.subspan(piece.size());
      continue;
    }
    const size_t n = std::min(bytes.size(), buffer_.size() - fill_);
    std::memcpy(buffer_.data() + fill_, bytes.data(), n);
    fill_ += n;
    bytes = bytes.subspan(n);
  }
  return true;
}

bool Output::Flush() {
  if (failed_) {
    fill_ = 0;
    return false;
  }
  if (fill_ == 0) return true;
  const bool ok = Emit({buffer_.data(), fill_});
  fill_ = 0;
  return ok;
}

bool Output::Emit(std::span<const uint8_t> bytes) {
  if (failed_) return false;
  // A failed write, to the spooler or to the open page copy, stops all further output: an
  // incomplete copy would print wrong pages.
  if (!sink_ || !sink_->Write(bytes) || (copyToPage_ && pageOpen_ && pages_ && !pages_->Append(bytes))) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace rz::cmnd
