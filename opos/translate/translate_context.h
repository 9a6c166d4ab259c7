#pragma once
#include <cstdint>

namespace rz::opos {

// The state of one walk of a print data block at send time. The context items of a
// translated block (401-405) overwrite the values the walk starts with.
struct TranslateContext {
  std::int32_t station = 0;
  std::int32_t fontNumber = 0;    // 1-based position of RecLineChars in RecLineCharsList
  std::int32_t characterSet = 0;  // CharacterSet
  std::int32_t letterQuality = 0;
  std::int32_t lineSpacing = 0;  // dots, 8-bit
  std::int32_t upsideDown = 0;
  std::int32_t rotated = 0;
  std::int32_t secondColour = 0;  // CapRec2Color
  std::int32_t underline = 0;
  std::int32_t horizontalScale = 1;
  std::int32_t verticalScale = 1;
  std::int32_t bold = 0;     // noted by TrackTextAttribute
  std::int32_t reverse = 0;  // noted by TrackTextAttribute
};

}  // namespace rz::opos
