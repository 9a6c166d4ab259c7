/*
 * Prepares a bitmap for printing and turns conversion failures into result codes. A BSTR is first
 * unpacked to BMP bytes; once these are converted to planes, FlipsBitmap and FlippedPosition
 * settle the orientation and BuildBitmapRecord lays out the raster data.
 */
#include "opos/service/bitmap_method_steps.h"

#include <cstring>

#include "opos/service/result_codes.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {

bool IsAlignmentCode(long alignment) {
  return alignment == kAlignmentLeft || alignment == kAlignmentCentre || alignment == kAlignmentRight;
}

long ConversionFailure(int converted, PrinterProperties& properties) {
  switch (converted) {
    case CBitmapConverter::kCannotOpen:
      return OPOS_E_NOEXIST;
    case CBitmapConverter::kBadFormat:
      properties.ResultCodeExtended = OPOS_EPTR_BADFORMAT;
      return OPOS_E_EXTENDED;
    case CBitmapConverter::kTooBig:
      properties.ResultCodeExtended = OPOS_EPTR_TOOBIG;
      return OPOS_E_EXTENDED;
    // Other failures leave ResultCodeExtended at its former value.
    default:
      return OPOS_E_ILLEGAL;
  }
}

long BuildFailure(int status, PrinterProperties& properties) {
  if (status != CBitmapConverter::kRasterDoesNotFit) return OPOS_E_ILLEGAL;
  properties.ResultCodeExtended = OPOS_EPTR_TOOBIG;
  return OPOS_E_EXTENDED;
}

bool FlipsBitmap(const CRJDevice& station, bool twoColours) {
  if (station.UpsideDown() != 1) return false;
  // The bitmap field works in opposite senses: on an upside-down station, two-colour data turns
  // when it is 0, other data when it is 1.
  return twoColours ? station.BitmapUpsideDown() == 0 : station.BitmapUpsideDown() == 1;
}

// BuildBitmapRecord does not swap sides itself, so its `position` has to come through here first
// when `flip` is set.
long FlippedPosition(long position, bool flip) {
  if (!flip) return position;
  if (position == kAlignmentLeft) return kAlignmentRight;
  if (position == kAlignmentRight) return kAlignmentLeft;
  return position;
}

std::unique_ptr<RasterImage> BuildBitmapRecord(const ConvertedBitmap& converted, long position,
                                               const PrinterProperties& properties, bool flip, bool sideways, bool nv,
                                               int* status) {
  RasterLayout layout;
  layout.position = static_cast<std::int32_t>(position);
  layout.recLineWidth = properties.RecLineWidth;
  layout.count = converted.width;
  layout.flip = flip;
  layout.sideways = sideways;
  layout.recLetterQuality = properties.RecLetterQuality;
  layout.twoColours = properties.CapRec2Color != 0;
  layout.nv = nv;
  // Points into `converted`, which has to stay alive until the builder returns; null means there
  // is no second plane.
  const MonoPlane* second = converted.plane2 ? &*converted.plane2 : nullptr;
  // NV data skips this branch even with an alignment code, and its record then keeps the position
  // the general builder gave it.
  if (!nv && IsAlignmentCode(position))
    return CBitmapConverter::BuildAlignedRasterData(converted.plane1, second, layout, status);
  auto record = CBitmapConverter::BuildRasterData(converted.plane1, second, layout, status);
  // The margin already lies in the rows: the item must not move the image a second time.
  if (record && !IsAlignmentCode(position)) record->position = kAlignmentLeft;
  return record;
}

std::vector<std::uint8_t> BmpBytesOfText(const wchar_t* text, std::size_t characters, std::size_t bytes) {
  if (text == nullptr) return {};
  // Raw file bytes 42 4D read as one little-endian wide character give 0x4D42, so a single
  // character tells this form from the widened one.
  constexpr wchar_t kRawSignature = L'B' | (L'M' << 8);
  if (characters >= 1 && text[0] == kRawSignature) {
    // Sized by `bytes`, not characters, so an odd last byte survives; the caller has to guarantee
    // that many readable bytes at `text`.
    std::vector<std::uint8_t> raw(bytes);
    std::memcpy(raw.data(), text, bytes);
    return raw;
  }
  if (characters < 2 || text[0] != L'B' || text[1] != L'M') return {};
  std::vector<std::uint8_t> narrow(characters);
  for (std::size_t i = 0; i < characters; ++i) {
    // A character above 0xFF cannot be one file byte, so the whole text is refused rather than cut
    // to its low bits.
    if (text[i] > 0xFF) return {};
    narrow[i] = static_cast<std::uint8_t>(text[i]);
  }
  return narrow;
}

}  // namespace rz::opos
