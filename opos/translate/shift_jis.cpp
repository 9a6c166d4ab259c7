#include "opos/translate/shift_jis.h"

namespace rz::opos {

std::uint16_t ShiftJisToJis(std::uint8_t lead, std::uint8_t trail) {
  if (!IsCp932LeadByte(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  // Each lead byte holds two JIS rows: trail bytes below 0x9F the first, the rest the second.
  const int pairRow = lead <= 0x9F ? lead - 0x81 : lead - 0xC1;
  int high = 0;
  int low = 0;
  if (trail < 0x9F) {
    high = 2 * pairRow + 0x21;
    low = trail < 0x7F ? trail - 0x1F : trail - 0x20;
  } else {
    high = 2 * pairRow + 0x22;
    low = trail - 0x7E;
  }
  if (high < 0x21 || high > 0x7E || low < 0x21 || low > 0x7E) return 0;
  return static_cast<std::uint16_t>((high << 8) | low);
}

}  // namespace rz::opos
