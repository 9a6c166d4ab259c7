#pragma once
// Byte strings and the small conversions the printer model needs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rzsim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of a text, as they stand.
inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void Append(Bytes& to, ByteView from) { to.insert(to.end(), from.begin(), from.end()); }
inline void Append(Bytes& to, std::string_view from) { to.insert(to.end(), from.begin(), from.end()); }

// Little-endian numbers inside command parameters.
inline unsigned Le16(ByteView b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
inline std::uint64_t Le32(ByteView b, std::size_t at) {
  return static_cast<std::uint64_t>(b[at]) | (static_cast<std::uint64_t>(b[at + 1]) << 8) |
         (static_cast<std::uint64_t>(b[at + 2]) << 16) | (static_cast<std::uint64_t>(b[at + 3]) << 24);
}

// "1B 40 0A": upper-case hexadecimal, one blank between bytes.
std::string HexText(ByteView bytes);

// Printable ASCII as it stands, quotes and backslashes escaped, every other byte as \xNN.
std::string QuotedText(ByteView bytes);

}  // namespace rzsim
