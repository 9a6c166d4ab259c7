/*
 * Reads the number of an escape sequence and builds the token for a code. A number is stored just
 * for codes that use one, and the sequence's bytes just for text; command tokens start empty.
 */
#include <limits>

#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {
namespace {

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Codes whose tokens carry the sequence's number.
bool CarriesNumber(std::int32_t code) {
  return code == 105 || (code >= kItemPaperCut && code <= kItemVerticalScale) || code == 301 || code == kItemFont ||
         code == kItemEmbeddedData;
}

}  // namespace

std::int32_t ParseTokenNumber(std::span<const std::uint8_t> sequence) {
  std::size_t at = 0;
  while (at < sequence.size() && !IsDigit(sequence[at])) ++at;
  if (at == sequence.size()) return -1;
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; at < sequence.size() && IsDigit(sequence[at]); ++at) {
    value = value * 10 + (sequence[at] - '0');
    // Clamping after each digit keeps value * 10 within 64 bits however long the run of digits is.
    if (value > kLargest) value = kLargest;
  }
  return static_cast<std::int32_t>(value);
}

CPrintToken CreateToken(std::int32_t code, std::span<const std::uint8_t> sequence) {
  CPrintToken token;
  token.code = code;
  // For other codes the digits are dropped, so 2C gives number -1.
  token.number = CarriesNumber(code) ? ParseTokenNumber(sequence) : -1;
  if (code == kItemText) token.data.assign(sequence.begin(), sequence.end());
  return token;
}

}  // namespace rz::opos
