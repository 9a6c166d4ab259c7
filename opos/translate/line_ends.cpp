#include "opos/translate/counted_escape.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {

std::vector<std::uint8_t> NormalizeLineEnds(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  std::size_t at = 0;
  while (at < data.size()) {
    const auto escape = data[at] == kEsc ? MatchCountedEscape(data, at) : std::nullopt;
    if (escape) {
      // Embedded data and bar-code bodies go through untouched, CR LF included.
      const std::size_t bodyStart = at + escape->sequenceLength;
      const std::size_t end = bodyStart + escape->PresentBody(bodyStart, data.size());
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(end));
      at = end;
      continue;
    }
    if (data[at] == kCr && at + 1 < data.size() && data[at + 1] == kLf) {
      ++at;  // the CR of CR LF
      continue;
    }
    // The bytes up to the next ESC or CR, copied at once.
    const std::size_t start = at;
    do {
      ++at;
    } while (at < data.size() && data[at] != kEsc && data[at] != kCr);
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
               data.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

}  // namespace rz::opos
