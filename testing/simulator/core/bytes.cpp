/*
 * Builds text from bytes one at a time, with a small stack buffer for the hexadecimal form that
 * has room for its terminating NUL.
 */
#include "bytes.h"

#include <cstdio>

namespace rzsim {

std::string HexText(ByteView bytes) {
  std::string text;
  char buffer[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
    if (i > 0) text += ' ';
    text += buffer;
  }
  return text;
}

std::string QuotedText(ByteView bytes) {
  std::string text = "\"";
  char buffer[8];
  for (const auto b : bytes) {
    if (b == '"' || b == '\\') {
      text += '\\';
      text += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      text += static_cast<char>(b);
    } else {
      // Two digits are written even for small values: byte 10 becomes the four characters \x0A.
      std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
      text += buffer;
    }
  }
  return text + "\"";
}

}  // namespace rzsim
