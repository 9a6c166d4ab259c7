/*
 * Turns the items of a block into printer command bytes, one item at a time and in block order.
 * Emit chooses the bytes by item code; the context carries state from one item to the next, such
 * as rotation, letter quality and the two character scales, so the same item can give different
 * bytes depending on what came before it. EmitterValues holds what stays fixed for the block. An
 * item whose number is out of range mostly ends up with no bytes, while feeds and heights that are
 * too large are clipped.
 */
#include "opos/translate/token_emitters.h"

#include <algorithm>
#include <optional>

#include "opos/service/map_mode.h"
#include "opos/translate/command_bytes.h"
#include "opos/translate/item_builders.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Feed counts are sent as one byte, so a larger value is cut to 255 instead of wrapping: 300 gives
// 255, not 44.
int AtMost255(std::int64_t value) { return static_cast<int>(std::min<std::int64_t>(value, 255)); }

// A cut without a number (-1) is accepted, and so is 1 to 100; a written 0 is refused.
bool IsCutNumber(std::int32_t n) { return n == -1 || (n >= 1 && n <= 100); }

// ESC i (full cut) or ESC m, framed by the mark-feed commands on printers with feature bit 2.
void AddCut(CommandBytes& bytes, std::int32_t n, const EmitterValues& values) {
  const bool markFeed = (values.modelFeatureFlags & 2) != 0;
  if (markFeed) bytes.Add({0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30});
  // No number or 100 gives the full cut 0x69, and 1 to 99 give 0x6D.
  bytes.Add({0x1B, static_cast<std::uint8_t>(n == -1 || n == 100 ? 0x69 : 0x6D)});
  if (markFeed) bytes.Add({0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32});
}

Bytes PaperCut(std::int32_t n, const TranslateContext& context, const EmitterValues& values) {
  if (context.station != 2 || !IsCutNumber(n)) return {};
  CommandBytes bytes;
  AddCut(bytes, n, values);
  return bytes.Take();
}

Bytes FeedAndCut(std::int32_t n, const TranslateContext& context, const EmitterValues& values) {
  // The feed is doubled inside a rotated section and computed in 64 bits so that the doubling
  // cannot overflow. A value of 200 becomes 400 there and is sent as 255.
  const std::int64_t lines = std::int64_t{values.recLinesToPaperCut} * (context.rotated != 0 ? 2 : 1);
  if (lines < 0 || !IsCutNumber(n)) return {};
  CommandBytes bytes;
  bytes.Add({0x1B, 0x64});
  bytes.AddByte(AtMost255(lines));
  AddCut(bytes, n, values);
  return bytes.Take();
}

Bytes NvGraphicsPrint(std::int32_t n, const TranslateContext& context) {
  if (n < 1 || n > 21) return {};
  std::uint8_t kc1 = 0;
  std::uint8_t kc2 = 0;
  NvKeyCodes(n, kc1, kc2);
  // Letter quality prints the graphic at scale 1 in both directions, otherwise at 2. The length
  // bytes 06 00 count the six bytes from 0x30 to the end.
  const std::uint8_t scale = context.letterQuality != 0 ? 1 : 2;
  return {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, kc1, kc2, scale, scale};
}

Bytes FeedLines(std::int32_t n) {
  if (n < -1) return {};
  // A missing number means one line, while a written 0 is sent as 0.
  return {0x1B, 0x64, static_cast<std::uint8_t>(n == -1 ? 1 : AtMost255(n))};
}

Bytes FeedUnits(std::int32_t n, const TranslateContext& context, const EmitterValues& values) {
  if (n < -1) return {};
  const std::int64_t dots = std::max(0, ConvertToDots(values.mapMode, n == -1 ? 1 : n));
  // Outside rotation a dot counts as two feed units: 10 dots feed 20, but 10 when rotated. The
  // product is 64 bits wide, so it is clipped and does not overflow.
  const std::int64_t feed = context.rotated != 0 ? dots : 2 * dots;
  return {0x1B, 0x4A, static_cast<std::uint8_t>(AtMost255(feed))};
}

Bytes Underline(std::int32_t n, TranslateContext& context) {
  std::uint8_t thickness = 0;
  if (n == -1 || n == 1) thickness = 1;
  if (n == 2) thickness = 2;
  // Numbers other than -1, 1 and 2 send nothing and leave the context's underline as it was. A
  // valid one is sent twice, as ESC - and as FS - for Kanji characters.
  if (thickness == 0) return {};
  context.underline = thickness;
  return {0x1B, 0x2D, thickness, 0x1C, 0x2D, thickness};
}

// GS ! with both scales; `scale` is the one the token changes.
Bytes CharacterScale(std::int32_t n, std::int32_t& scale, const TranslateContext& context) {
  if (n == -1) n = 1;
  if (n < 1 || n > 8) return {};
  // The reference points at one of the context's two scales, so it must be written before the
  // value is computed from both. Horizontal 3 and vertical 2 give 2 * 16 + 1 = 33. A number
  // outside 1 to 8 returns earlier and changes neither.
  scale = n;
  const int value = (context.horizontalScale - 1) * 16 + context.verticalScale - 1;
  return {0x1D, 0x21, static_cast<std::uint8_t>(value)};
}

// Page mode for a rotated section: ESC L, ESC T t, ESC W with the print area.
Bytes RotateBegin(const CPrintToken& item, TranslateContext& context, const EmitterValues& values) {
  // Set before the check for 0, so later feeds and cuts count as rotated even when the section
  // itself sends no bytes.
  context.rotated = 1;
  if (item.number == 0) return {};
  const std::int32_t limit = context.secondColour != 0 ? 831 : 1662;
  // An item number of 2000 without second colour is clamped to 1662, which gives a height of 3324
  // or 0x0CFC, sent low byte first as FC 0C.
  const std::int32_t height = 2 * std::clamp(item.number, 0, limit);
  const std::int32_t width = PrintWidthDots(values);
  const auto low = [](std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
  const auto high = [](std::int32_t value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); };
  const std::uint8_t direction = item.code == kItemRotateBeginLeft ? 1 : 3;
  return {0x1B, 0x4C, 0x1B, 0x54,       direction,   0x1B,        0x57,        0x00,
          0x00, 0x00, 0x00, low(width), high(width), low(height), high(height)};
}

Bytes Logo(const std::vector<std::uint8_t>* logo, const EmitterValues& values) {
  if (values.logoInDefinition || logo == nullptr) return {};
  return *logo;
}

Bytes SettingCommand(std::int32_t code, TranslateContext& context, const EmitterValues& values) {
  // The reset comes first, so the setting command is built from a context with no underline and
  // both scales at 1.
  ResetTextAttributes(context);
  return BuildSettingCommand(code, context, values);
}

// The new bytes of an item; none when the item keeps the bytes it has.
std::optional<Bytes> Emit(CPrintToken& item, TranslateContext& context, const EmitterValues& values) {
  // An empty result and no result differ: empty bytes replace what the item holds, so nothing is
  // sent for it, while nullopt leaves its data alone.
  const std::int32_t n = item.number;
  switch (item.code) {
    case kItemSettingHeader:
    case kItemSettingHeaderRotated:
    case kItemNormal:
      return SettingCommand(item.code, context, values);
    case kItemTopLogo:
      return Logo(values.topLogo, values);
    case kItemBottomLogo:
      return Logo(values.bottomLogo, values);
    case kItemBoldOn:
      return Bytes{0x1B, 0x45, 0x01};
    case kItemBoldOff:
      return Bytes{0x1B, 0x45, 0x00};
    case kItemSecondColour:
      if (values.capRec2Color == 0) return Bytes{};
      return Bytes{0x1D, 0x28, 0x4E, 0x02, 0x00, 0x30, 0x32};
    case kItemReverseOn:
      return Bytes{0x1D, 0x42, 0x01};
    case kItemReverseOff:
      return Bytes{0x1D, 0x42, 0x00};
    case kItemAlignRight:
      return Bytes{0x1B, 0x61, 0x02};
    case kItemAlignCentre:
      return Bytes{0x1B, 0x61, 0x01};
    case kItemAlignLeft:
      return Bytes{0x1B, 0x61, 0x00};
    case kItemSizeNormal:
      return Bytes{0x1D, 0x21, 0x00};
    case kItemDoubleWidth:
      return Bytes{0x1D, 0x21, 0x10};
    case kItemDoubleHeight:
      return Bytes{0x1D, 0x21, 0x01};
    case kItemDoubleWidthHeight:
      return Bytes{0x1D, 0x21, 0x11};
    case kItemPaperCut:
      return PaperCut(n, context, values);
    case kItemFeedCut:
      return FeedAndCut(n, context, values);
    case kItemBitmap:
      return NvGraphicsPrint(n, context);
    case kItemFeedLines:
      return FeedLines(n);
    case kItemFeedUnits:
      return FeedUnits(n, context, values);
    case kItemUnderline:
      return Underline(n, context);
    case kItemHorizontalScale:
      return CharacterScale(n, context.horizontalScale, context);
    case kItemVerticalScale:
      return CharacterScale(n, context.verticalScale, context);
    case kItemUpsideDown:
      context.upsideDown = n != 0 ? 1 : 0;
      return Bytes{0x1B, 0x7B, static_cast<std::uint8_t>(context.upsideDown)};
    case kItemRotateBeginLeft:
    case kItemRotateBeginRight:
      return RotateBegin(item, context, values);
    case kItemRotateEnd:
      context.rotated = 0;
      if (n == 0) return Bytes{};
      return std::nullopt;
    case kItemLineFeed:
      return Bytes{0x0A};
    case kItemLineSpacing:
    case kItemLineSpacingRotated:
      // These leading settings send nothing themselves; they are stored in the context for the
      // items after them, so their place at the front of the block matters.
      context.lineSpacing = n;
      return Bytes{};
    case kItemFontNumber:
      context.fontNumber = n;
      return Bytes{};
    case kItemLetterQuality:
      context.letterQuality = n;
      return Bytes{};
    case kItemCharacterSet:
      context.characterSet = n;
      return Bytes{};
    // These codes are known but have no command here, so their bytes are cleared.
    case 105:
    case kItemItalicOn:
    case kItemItalicOff:
    case 118:
    case 119:
    case 120:
    case kItemReverseFeed:
    case 301:
    case kItemFont:
    case kItemSubscriptOn:
    case kItemSubscriptOff:
    case kItemSuperscriptOn:
    case kItemSuperscriptOff:
      return Bytes{};
    default:
      // Text, embedded data and bar codes end up here and keep the bytes they were given before.
      return std::nullopt;
  }
}

}  // namespace

// The block's total is not touched, so the caller has to recount it once its items have been
// emitted.
void EmitTokenCommand(CPrintToken& item, TranslateContext& context, const EmitterValues& values) {
  if (auto bytes = Emit(item, context, values)) item.data = std::move(*bytes);
}

void TrackTextAttribute(const CPrintToken& item, TranslateContext& context) {
  switch (item.code) {
    case kItemUpsideDown:
      context.upsideDown = item.number != 0 ? 1 : 0;
      break;
    case kItemBoldOn:
      context.bold = 1;
      break;
    case kItemBoldOff:
      context.bold = 0;
      break;
    case kItemReverseOn:
      context.reverse = 1;
      break;
    case kItemReverseOff:
      context.reverse = 0;
      break;
    default:
      break;
  }
}

// Bold, reverse and upside-down are left as they are.
void ResetTextAttributes(TranslateContext& context) {
  context.underline = 0;
  context.horizontalScale = 1;
  context.verticalScale = 1;
}

}  // namespace rz::opos
