#pragma once
#include <cstdint>

namespace rz::opos {

// The JIS X 0208 code (0x2121-0x7E7E) of a Shift JIS pair, lead byte high; 0 when the pair has none.
std::uint16_t ShiftJisToJis(std::uint8_t lead, std::uint8_t trail);

// The code page 932 lead bytes: 0x81-0x9F and 0xE0-0xFC.
inline bool IsCp932LeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace rz::opos
