/*
 * Turns a method's data text into the bytes it stands for. DecodeBinaryConversion picks the
 * decoder and checks the length first, because both decoders drop an incomplete last group without
 * reporting it.
 */
#include "opos/service/binary_conversion.h"

namespace rz::opos {
namespace {

std::vector<std::uint8_t> DecodeNibbles(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    // Masking is not hex decoding: "1B" is 0x31 0x42 and gives 0x12, while 0x1B has to be written
    // "1;".
    const auto high = static_cast<std::uint8_t>(text[i]) & 0x0F;
    const auto low = static_cast<std::uint8_t>(text[i + 1]) & 0x0F;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

// Up to three digits: at most 999, so the sum cannot overflow.
std::uint8_t DecimalGroup(std::string_view group) {
  unsigned value = 0;
  for (const char c : group) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // "27x" gives 27, and "300" wraps to 44 instead of being refused.
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::vector<std::uint8_t> DecodeDecimals(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 3);
  for (std::size_t i = 0; i + 2 < text.size(); i += 3) bytes.push_back(DecimalGroup(text.substr(i, 3)));
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBinaryConversion(std::string_view text, long binaryConversion) {
  switch (binaryConversion) {
    case kBinaryConversionNibble:
      // Empty text passes this check and yields an empty vector, which differs from nullopt.
      if (text.size() % 2 != 0) return std::nullopt;
      return DecodeNibbles(text);
    case kBinaryConversionDecimal:
      if (text.size() % 3 != 0) return std::nullopt;
      return DecodeDecimals(text);
    default:
      return std::vector<std::uint8_t>(text.begin(), text.end());
  }
}

}  // namespace rz::opos
