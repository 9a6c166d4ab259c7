/*
 * Recognises an escape sequence whose number counts the bytes behind it, and clips that count to
 * what the buffer still holds.
 */
#include "opos/translate/counted_escape.h"

#include <algorithm>

#include "opos/translate/print_translation.h"

namespace rz::opos {

std::size_t CountedEscape::PresentBody(std::size_t bodyStart, std::size_t size) const {
  if (count <= 0 || bodyStart >= size) return 0;
  return std::min(static_cast<std::size_t>(count), size - bodyStart);
}

std::optional<CountedEscape> MatchCountedEscape(std::span<const std::uint8_t> data, std::size_t at) {
  if (at + 1 >= data.size() || data[at] != kEsc || data[at + 1] != '|') return std::nullopt;
  std::size_t next = at + 2;
  if (next < data.size() && data[next] == '!') ++next;
  const std::size_t digitsStart = next;
  while (next < data.size() && data[next] >= '0' && data[next] <= '9') ++next;
  // No digits, or a buffer that ends before the letter, is no match.
  if (next == digitsStart || next == data.size()) return std::nullopt;
  const std::uint8_t kind = data[next];
  if (kind != 'E' && kind != 'R') return std::nullopt;
  CountedEscape escape;
  // For ESC |12E at 0 the letter is at 4, so the length is 5; the counted body is not included.
  escape.sequenceLength = next + 1 - at;
  escape.count = ParseTokenNumber(data.subspan(at, escape.sequenceLength));
  escape.kind = kind;
  return escape;
}

}  // namespace rz::opos
