#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rz::opos {

// ESC |[!]<digits>E (embedded data) or ESC |[!]<digits>R (bar-code escape): sequences whose
// number counts the bytes that follow them.
struct CountedEscape {
  std::size_t sequenceLength = 0;  // from the ESC to the "E" or "R"
  std::int32_t count = 0;          // the sequence's number, saturated
  std::uint8_t kind = 0;           // 'E' or 'R'

  // The bytes of the body that are present from `bodyStart` in a buffer of `size` bytes.
  std::size_t PresentBody(std::size_t bodyStart, std::size_t size) const;
};

// The counted sequence that starts at `at`, if one does.
std::optional<CountedEscape> MatchCountedEscape(std::span<const std::uint8_t> data, std::size_t at);

inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kLf = 0x0A;

}  // namespace rz::opos
