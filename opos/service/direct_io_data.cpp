/*
 * Decodes the two text notations in which DirectIO bytes arrive, both through one digit helper.
 * The "&H" form is read by a small state machine that tolerates text between groups. The plain
 * pair form is strict, and one bad character rejects the whole text.
 */
#include "opos/service/direct_io_data.h"

namespace rz::opos {
namespace {

// 0..15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BinDataFromText(std::string_view text) {
  enum class Scan { Ampersand, LetterH, HighDigit, LowDigit };
  std::vector<std::uint8_t> bytes;
  // A group takes four characters, so this is the most bytes the text can give.
  bytes.reserve(text.size() / 4);
  Scan scan = Scan::Ampersand;
  int high = 0;
  for (const char c : text) {
    switch (scan) {
      case Scan::Ampersand:
        if (c == '&') scan = Scan::LetterH;
        break;
      case Scan::LetterH:
        // The character that breaks a group is consumed: in "&&H1B" the second '&' fails the test
        // for 'H', so the rest is skipped and no byte results.
        scan = c == 'H' ? Scan::HighDigit : Scan::Ampersand;
        break;
      case Scan::HighDigit:
        high = HexDigit(c);
        scan = high >= 0 ? Scan::LowDigit : Scan::Ampersand;
        break;
      case Scan::LowDigit:
        if (const int low = HexDigit(c); low >= 0) bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        scan = Scan::Ampersand;
        break;
    }
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> HexDataFromText(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

}  // namespace rz::opos
