/*
 * Measures, in dots, the longest line of each rotated section so that its framing items can carry
 * that length. Visit takes the items one at a time in processing order: an opening item starts a
 * section, the items inside feed font, width factor and text into the running line, and the end
 * item writes the result back to both ends. Only the line and the longest line start afresh with a
 * section; font width, width factor and Kanji mode carry over to the next one. Items outside a
 * section change none of this state.
 */
#include "opos/translate/line_width.h"

#include <algorithm>
#include <limits>

#include "opos/translate/item_codes.h"
#include "opos/translate/thai_characters.h"

namespace rz::opos {
namespace {

constexpr std::int32_t kCharacterSetGb = 936;
constexpr std::int32_t kCharacterSetBig5 = 950;

bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }
bool IsDigit(std::uint8_t byte) { return InRange(byte, '0', '9'); }

// Any number other than 1 to 3 keeps the width in force.
std::int32_t FontWidth(std::int32_t fontNumber, std::int32_t current) {
  switch (fontNumber) {
    case 1:
      return 12;
    case 2:
      return 10;
    case 3:
      return 8;
    default:
      return current;
  }
}

}  // namespace

void LineWidthWalker::Visit(std::int32_t code, std::int32_t& number, std::span<const std::uint8_t> bytes) {
  // An end item without an opening one keeps this 0; inside a section VisitInSection overwrites it
  // with the length.
  if (code == kItemRotateEnd) {
    number = 0;
  }
  if (code == kItemRotateBeginLeft || code == kItemRotateBeginRight) {
    // The address is kept until the end item is visited, so the opening item must not move or be
    // destroyed in between.
    opening_ = &number;
    line_ = 0;
    longest_ = 0;
    return;
  }
  if (opening_ != nullptr) {
    VisitInSection(code, number, bytes);
  }
}

void LineWidthWalker::VisitInSection(std::int32_t code, std::int32_t& number, std::span<const std::uint8_t> bytes) {
  switch (code) {
    case kItemFontNumber:
      characterWidth_ = FontWidth(number, characterWidth_);
      break;
    case kItemSizeNormal:
    case kItemNormal:
    case kItemSettingHeaderRotated:
      widthFactor_ = 1;
      break;
    case kItemDoubleWidth:
    case kItemDoubleWidthHeight:
      widthFactor_ = 2;
      break;
    case kItemHorizontalScale:
      // The number as it is, -1 counting as 1; 0 would measure nothing and is not printed,
      // so the width stays as it was.
      if (number == -1) {
        widthFactor_ = 1;
      } else if (number != 0) {
        widthFactor_ = number;
      }
      break;
    case kItemRasterImage:
    case kItemBarcode:
      // The item's number counts as a length of its own and is not added to the text on the line.
      longest_ = std::max(longest_, number);
      line_ = 0;
      break;
    case kItemLineFeed:
      EndLine();
      break;
    case kItemRotateEnd:
      // Closes a last line that had no line feed, so it must come before longest_ is read.
      EndLine();
      *opening_ = longest_;
      number = longest_;
      opening_ = nullptr;
      line_ = 0;
      longest_ = 0;
      break;
    case kItemText:
      Measure(bytes);
      // A combining mark at the start of the next text item then finds no base character and takes
      // a full width. Raw data leaves the state alone.
      if (!settings_.japanese) {
        thaiState_ = 0;
      }
      break;
    case kItemRawData:
      Measure(bytes);
      break;
    default:
      break;
  }
}

void LineWidthWalker::EndLine() {
  longest_ = std::max(longest_, line_);
  line_ = 0;
}

void LineWidthWalker::Measure(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t taken = 1;
    const std::int64_t width = MeasureCharacter(bytes.subspan(at), taken);  // may end the line
    // MeasureCharacter may reset line_ through EndLine, so line_ is read only after the call has
    // returned. The sum is 64-bit and is capped before it is narrowed.
    const std::int64_t wider = line_ + width;
    line_ = static_cast<std::int32_t>(std::min<std::int64_t>(wider, std::numeric_limits<std::int32_t>::max()));
    at += taken;
  }
}

std::int64_t LineWidthWalker::MeasureCharacter(std::span<const std::uint8_t> bytes, std::size_t& taken) {
  const std::uint8_t byte = bytes[0];
  // A double-byte character cut off by the end of the data takes the one byte left but still
  // counts double width.
  const std::size_t pair = std::min<std::size_t>(2, bytes.size());
  if (byte == 0x1C && bytes.size() >= 2 && (bytes[1] == 0x26 || bytes[1] == 0x2E)) {
    kanji_ = bytes[1] == 0x26;
    taken = 2;
    return 0;
  }
  // CR LF ends the line twice; the second time the line is empty and cannot raise longest_.
  if (byte == '\r' || byte == '\n') {
    EndLine();
    return 0;
  }
  if (settings_.characterSet == kCharacterSetGb) {
    return MeasureChinese936(bytes, taken);
  }
  if (settings_.characterSet == kCharacterSetBig5) {
    const bool lead = (byte < 0x20 || byte > 0xA0) && byte != 0xFF;
    taken = lead ? pair : 1;
    return lead ? 2 * Narrow() : Narrow();
  }
  if (kanji_) {
    taken = pair;
    return 2 * Narrow();
  }
  if (settings_.japanese) {
    // The spacing is scaled with the character: width 12, spacing 1 and factor 2 give 26 dots.
    return std::int64_t{widthFactor_} * (std::int64_t{characterWidth_} + settings_.ankCharsSpacing);
  }
  if (settings_.characterSet == kCharacterSetThai) {
    return MeasureThai(byte);
  }
  return Narrow();
}

std::int64_t LineWidthWalker::MeasureChinese936(std::span<const std::uint8_t> bytes, std::size_t& taken) const {
  const std::uint8_t byte = bytes[0];
  if (!InRange(byte, 0x81, 0xFE) || bytes.size() < 2) {
    return Narrow();
  }
  const std::uint8_t second = bytes[1];
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) {
    taken = 2;
    return 2 * Narrow();
  }
  // The four-byte form, such as 0x81 0x30 0x81 0x30, prints as one double-width character. A lead
  // byte that fits neither form is measured alone as a narrow one, with `taken` still 1 from the
  // caller.
  if (IsDigit(second) && bytes.size() >= 4 && InRange(bytes[2], 0x81, 0xFE) && IsDigit(bytes[3])) {
    taken = 4;
    return 2 * Narrow();
  }
  return Narrow();
}

std::int64_t LineWidthWalker::MeasureThai(std::uint8_t byte) {
  const bool base = IsThaiBaseCharacter(settings_.characterSet, byte);
  const bool mark = IsThaiCombiningMark(settings_.characterSet, byte);
  if (base) {
    thaiState_ = 1;
    return Narrow();
  }
  if (mark && thaiState_ != 0) {
    // State 1 is a base character, state 2 a base with one mark. Two marks in a row therefore add
    // no width, and a third is measured like an ordinary character.
    thaiState_ = thaiState_ == 1 ? 2 : 0;
    return 0;
  }
  if (thaiState_ != 0) {
    thaiState_ = 0;
  }
  return Narrow();
}

}  // namespace rz::opos
