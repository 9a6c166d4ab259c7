/*
 * Splits the bytes A0 to FF of character set 874 into base characters and combining marks; the two
 * tests share no byte and leave none of that range out.
 */
#include "opos/translate/thai_characters.h"

namespace rz::opos {

bool IsThaiBaseCharacter(std::int32_t characterSet, std::uint8_t byte) {
  if (characterSet != kCharacterSetThai) {
    return false;
  }
  return (byte >= 0xA0 && byte <= 0xD0) || byte == 0xD2 || byte == 0xD3 || (byte >= 0xDB && byte <= 0xE6) ||
         byte >= 0xEF;
}

bool IsThaiCombiningMark(std::int32_t characterSet, std::uint8_t byte) {
  if (characterSet != kCharacterSetThai) {
    return false;
  }
  return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDA) || (byte >= 0xE7 && byte <= 0xEE);
}

}  // namespace rz::opos
