/*
 * Builds the command bytes that put the printer into the state the following text needs: font,
 * orientation, line and character spacing, code pages, print width, smoothing and multi-byte
 * character mode. BuildSettingCommand runs the helpers in the order the bytes are sent, taking the
 * job's state from the context and the device's values from EmitterValues. The item code and the
 * context's rotation decide which spacing is doubled, and the item code alone decides where the
 * code table selection goes.
 */
#include <algorithm>
#include <charconv>
#include <utility>

#include "opos/translate/command_bytes.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/token_emitters.h"

namespace rz::opos {
namespace {

// A byte value from a count that may be out of range.
int ClampByte(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255)); }

// A device-entry text read as a decimal number; 0 when it is none.
std::int64_t DecimalText(const std::string& text) {
  std::int64_t value = 0;
  // A failed parse leaves `value` untouched, so the initial 0 is the result for empty, non-numeric
  // or overflowing text. Parsing stops at the first non-digit: "12x" gives 12.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int FontByte(std::int32_t fontNumber, bool japanese) {
  switch (fontNumber) {
    case 1:
      return 0x00;
    case 2:
      return 0x50;
    case 3:
      // Only font 3 depends on the Japanese setting; elsewhere it falls back to the byte of font
      // 2.
      return japanese ? 0xA0 : 0x50;
    default:
      return 0xF0;
  }
}

int KanjiCodePage(std::int32_t characterSet) {
  if (characterSet == 932) return 0x08;
  if (characterSet == 949) return 0x0D;
  return 0x00;
}

// The width and left offset of the setting command: "48" at 42 characters prints 512 dots from 30.
std::pair<std::int32_t, std::int32_t> SettingWidthAndOffset(const EmitterValues& values) {
  if (!values.km66d && values.lineCharacters == "48" && values.recLineChars == 42) return {512, 30};
  return {PrintWidthDots(values), 0};
}

void AddLetterQuality(CommandBytes& bytes, const TranslateContext& context, const EmitterValues& values) {
  int smoothing = 0;
  // The command is sent in either case, so that smoothing left on by earlier output is switched
  // off by the 0.
  if (context.letterQuality != 0) {
    if (values.smoothing == "2") smoothing = 3;
    if (values.smoothing == "1") smoothing = 1;
  }
  bytes.Add({0x1D, 0x62});
  bytes.AddByte(smoothing);
}

void AddCodeTableSelect(CommandBytes& bytes, const TranslateContext& context) {
  const std::int32_t set = context.characterSet;
  const bool chinese = set == 936 || set == 950;
  bytes.Add({0x1C, 0x43});
  bytes.AddByte(chinese || set == 949 ? 2 : 0);
  bytes.AddByte(0x1C);
  // FS & enters Kanji mode for the two Chinese sets, FS . leaves it for all others, 949 included.
  bytes.AddByte(chinese ? 0x26 : 0x2E);
}

}  // namespace

std::uint8_t CharacterTableByte(std::int32_t characterSet) {
  static constexpr std::pair<std::int32_t, std::uint8_t> kTable[] = {
      {101, 0xFE}, {102, 0xFD}, {103, 0x1A}, {437, 0x00},  {850, 0x02},   {851, 0xF9},   {852, 0x12}, {857, 0x08},
      {858, 0x13}, {860, 0x03}, {863, 0x04}, {864, 0x28},  {865, 0x05},   {866, 0x11},   {869, 0xFA}, {874, 0xF8},
      {932, 0x01}, {949, 0x01}, {998, 0xFF}, {1252, 0x10}, {28592, 0xFB}, {28597, 0xFC},
  };
  for (const auto& [set, byte] : kTable) {
    if (set == characterSet) return byte;
  }
  // An unlisted set gets the same byte as 437.
  return 0x00;
}

std::int32_t PrintWidthDots(const EmitterValues& values) {
  // Only the low 16 bits are kept, because the width is sent as a word.
  if (values.km66d) return values.recLineWidth & 0xFFFF;
  static constexpr std::pair<const char*, std::int32_t> kWidths[] = {
      {"53", 640}, {"48", 576}, {"42", 512}, {"36", 436}, {"35", 420}};
  for (const auto& [characters, width] : kWidths) {
    if (values.lineCharacters == characters) return width;
  }
  return 384;
}

std::vector<std::uint8_t> BuildSettingCommand(std::int32_t code, const TranslateContext& context,
                                              const EmitterValues& values) {
  // The rotated header has this form whatever the context says; a normal item takes it only in a
  // rotated context.
  const bool rotatedForm = code == kItemSettingHeaderRotated || (code == kItemNormal && context.rotated != 0);
  const std::int64_t spacing = context.lineSpacing;
  const std::int64_t ankSpacing = DecimalText(values.ankCharsSpacing);
  const auto [width, offset] = SettingWidthAndOffset(values);

  CommandBytes bytes;
  bytes.AddByte(0x1E);
  bytes.AddByte(FontByte(context.fontNumber, values.japanese));
  bytes.AddByte((context.upsideDown != 0 ? 0x20 : 0x00) | (values.extensionFont != "0" ? 0x80 : 0x00));
  // Upright text doubles the line spacing, rotated text the character spacing below. Spacing 30
  // gives 60 upright and 30 rotated; 130 upright would be 260 and is held at 255.
  bytes.AddByte(ClampByte(rotatedForm ? spacing : 2 * spacing));
  bytes.AddByte(KanjiCodePage(context.characterSet));
  bytes.AddByte(CharacterTableByte(context.characterSet));
  bytes.AddByte(0x00);
  bytes.AddWord(offset);
  bytes.AddWord(width);
  bytes.Add({0x1B, 0x20});
  bytes.AddByte(ClampByte(rotatedForm ? 2 * ankSpacing : ankSpacing));
  // The rotated form selects the code table before the letter quality.
  if (code == kItemSettingHeaderRotated && !values.japanese) AddCodeTableSelect(bytes, context);
  AddLetterQuality(bytes, context, values);
  // This tests the item code, not `rotatedForm`: a normal item in a rotated context still selects
  // the code table last.
  if (code != kItemSettingHeaderRotated && !values.japanese) AddCodeTableSelect(bytes, context);
  return bytes.Take();
}

}  // namespace rz::opos
