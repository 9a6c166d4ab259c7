#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rz::opos {

// BinaryConversion values of the data texts of the print methods.
inline constexpr long kBinaryConversionNone = 0;
inline constexpr long kBinaryConversionNibble = 1;
inline constexpr long kBinaryConversionDecimal = 2;

// The bytes a data text stands for under `binaryConversion`. Nibble: two characters per
// byte, the low four bits of each ("0" to "?"); decimal: three characters per byte, read as
// a decimal number up to the first non-digit, low eight bits kept; any other value: the
// text as it stands. Nullopt when the length does not fit the conversion.
std::optional<std::vector<std::uint8_t>> DecodeBinaryConversion(std::string_view text, long binaryConversion);

}  // namespace rz::opos
