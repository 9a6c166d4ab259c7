// The raster builders of CBitmapConverter: margin, fit and the copy of the planes into
// printer rows (first row first, a set bit prints a dot).
#include <algorithm>
#include <new>

#include "opos/translate/bitmap_converter.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {
namespace {

constexpr std::int64_t kTwoColourLimit = 831;
constexpr std::int64_t kOneColourLimit = 1662;
constexpr std::int64_t kNvLimit = 2304;

// The left margin in image dots; never negative.
std::int64_t LeftMargin(const RasterLayout& layout, std::int64_t planeWidth) {
  if (layout.sideways) return 0;
  const std::int64_t b = layout.recLineWidth;
  const std::int64_t f = planeWidth;
  const bool doubled = layout.recLetterQuality == 0;
  const std::int64_t room = doubled ? b - 2 * f : b - f;
  if (room < 0) return 0;
  switch (layout.position) {
    case kAlignmentLeft:
      return 0;
    case kAlignmentCentre:
      return doubled ? room / 2 / 2 : room / 2;
    case kAlignmentRight:
      return doubled ? room / 2 : room;
    default:
      if (layout.position < 0) return 0;
      return doubled ? std::min<std::int64_t>(layout.position, room) / 2
                     : std::min<std::int64_t>(layout.position, room);
  }
}

bool Fits(const RasterLayout& layout, std::int64_t rows, bool nv) {
  const std::int64_t across = layout.sideways ? rows : layout.count;
  const std::int64_t along = layout.sideways ? layout.count : rows;
  const std::int64_t limit = nv ? kNvLimit : (layout.twoColours ? kTwoColourLimit : kOneColourLimit);
  return across <= layout.recLineWidth && along <= limit;
}

// The first `count` dots of a plane row into a printer row from dot `margin`, inverted (black
// prints), a byte at a time.
void CopyRow(const std::uint8_t* source, std::int64_t count, std::int64_t margin, std::uint8_t* row) {
  const auto shift = static_cast<int>(margin % 8);
  std::uint8_t* out = row + margin / 8;
  for (std::int64_t j = 0; j < count; j += 8) {
    auto ink = static_cast<std::uint8_t>(~source[j / 8]);
    if (count - j < 8) ink &= static_cast<std::uint8_t>(0xFF00 >> (count - j));  // the dots copied
    out[j / 8] |= static_cast<std::uint8_t>(ink >> shift);
    // Bits shifted into the next byte are copied dots, so that byte is inside the row.
    const auto spill = static_cast<std::uint8_t>(ink << (8 - shift));
    if (shift != 0 && spill != 0) out[j / 8 + 1] |= spill;
  }
}

// The same, mirrored: the row's last copied dot goes first.
void CopyRowMirrored(const MonoPlane& plane, std::int32_t k, std::int64_t count, std::int64_t margin,
                     std::uint8_t* row) {
  for (std::int64_t j = 0; j < count; ++j) {
    if (!plane.IsWhite(static_cast<std::int32_t>(count - 1 - j), k)) SetRasterBit(row, margin + j);
  }
}

// Rows of `rowBytes`; DIB row k (bottom first) becomes row n - 1 - k, or row k when turned,
// and its dots go in from `margin`, inverted (black prints), mirrored when turned.
std::vector<std::uint8_t> CopyPlane(const MonoPlane& plane, std::int64_t count, std::int64_t margin,
                                    std::int64_t rowBytes, bool flip) {
  const std::int64_t rows = plane.height;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rows * rowBytes));
  const std::int64_t copied = std::min<std::int64_t>(count, plane.width);
  for (std::int64_t k = 0; k < rows; ++k) {
    std::uint8_t* row = out.data() + (flip ? k : rows - 1 - k) * rowBytes;
    if (flip) {
      CopyRowMirrored(plane, static_cast<std::int32_t>(k), copied, margin, row);
    } else {
      CopyRow(plane.bits.data() + static_cast<std::size_t>(k) * plane.RowBytes(), copied, margin, row);
    }
  }
  return out;
}

std::unique_ptr<RasterImage> Build(const MonoPlane& plane1, const MonoPlane* plane2, const RasterLayout& layout,
                                   std::int64_t margin, bool nv, int* status) {
  if (status != nullptr) *status = 0;
  if (plane2 != nullptr && (plane2->width != plane1.width || plane2->height != plane1.height)) return nullptr;
  if (layout.count <= 0 || !Fits(layout, plane1.height, nv)) {
    if (status != nullptr) *status = CBitmapConverter::kRasterDoesNotFit;
    return nullptr;
  }
  try {
    const std::int64_t rowBytes = (plane1.width + margin + 7) / 8;
    auto image = std::make_unique<RasterImage>();
    image->rows = plane1.height;
    image->width = static_cast<std::int32_t>(std::min<std::int64_t>(layout.count, plane1.width) + margin);
    image->planeBytes = static_cast<std::int32_t>(rowBytes * plane1.height);
    image->position = layout.position;
    image->plane1 = CopyPlane(plane1, layout.count, margin, rowBytes, layout.flip);
    if (plane2 != nullptr) image->plane2 = CopyPlane(*plane2, layout.count, margin, rowBytes, layout.flip);
    return image;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<RasterImage> CBitmapConverter::BuildRasterData(const MonoPlane& plane1, const MonoPlane* plane2,
                                                               const RasterLayout& layout, int* status) {
  return Build(plane1, plane2, layout, LeftMargin(layout, plane1.width), layout.nv, status);
}

std::unique_ptr<RasterImage> CBitmapConverter::BuildAlignedRasterData(const MonoPlane& plane1, const MonoPlane* plane2,
                                                                      const RasterLayout& layout, int* status) {
  return Build(plane1, plane2, layout, 0, false, status);
}

}  // namespace rz::opos
