/*
 * Turns a BMP file, its bytes or a packed DIB into one or two 1-bit planes. The file loader hands
 * its bytes to the memory loader, which strips the file header and passes the DIB to Convert,
 * where parsing, scaling and the reduction to bits follow one another. Rows stay bottom row first
 * throughout and a set bit means white; the raster builders invert and reorder them later. Convert
 * and the file loader catch running out of memory and report it as a status.
 */
#include "opos/translate/bitmap_converter.h"

#include <array>
#include <fstream>
#include <new>

namespace rz::opos {
namespace {

// Files beyond this cannot hold an image the converter accepts.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;
// The largest scaled image, in pixels.
constexpr std::int64_t kMaxScaledPixels = std::int64_t{1} << 25;

// Ordered-dither thresholds by [x mod 8][y mod 8].
constexpr std::array<std::array<std::uint8_t, 8>, 8> kThresholds{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

bool IsWhite(const Rgb& c) { return c.red == 0xFF && c.green == 0xFF && c.blue == 0xFF; }
// Exact matches only: a near-black such as (1, 0, 0) counts as the other colour in SplitRow.
bool IsBlack(const Rgb& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

// The result is 0 to 63, the range of the thresholds: white gives 255 / 4 = 63 and reaches each of
// them, 128 gives 32 and reaches those up to 32.
int GreyLevel(const Rgb& c) { return (c.red + c.green + c.blue) / 3 / 4; }

// One row by ordered dither: white where the grey level is not 0 and reaches the threshold.
void DitherRow(const Rgb* colours, std::size_t width, std::size_t y, std::uint8_t* row) {
  for (std::size_t x = 0; x < width; ++x) {
    const int grey = GreyLevel(colours[x]);
    // One threshold is 0, so without the test for 0 a black area would get white dots there.
    if (grey != 0 && grey >= kThresholds[x % 8][y % 8]) SetRasterBit(row, static_cast<std::int64_t>(x));
  }
}

// One row into two planes: white in both, black in the second only, any other colour in the
// first only (a set bit is white).
void SplitRow(const Rgb* colours, std::size_t width, std::uint8_t* row1, std::uint8_t* row2) {
  for (std::size_t x = 0; x < width; ++x) {
    const auto dot = static_cast<std::int64_t>(x);
    if (IsWhite(colours[x])) {
      SetRasterBit(row1, dot);
      SetRasterBit(row2, dot);
    } else if (IsBlack(colours[x])) {
      SetRasterBit(row2, dot);
    } else {
      // Once inverted for printing, the first plane inks the black dots and the second inks these.
      SetRasterBit(row1, dot);
    }
  }
}

}  // namespace

int CBitmapConverter::LoadBitmapFile(const std::string& fileName, std::int32_t width, bool twoColours,
                                     ConvertedBitmap& out) const {
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  if (!file) return kCannotOpen;
  // The file was opened at its end, so the position is its size, checked before the buffer is
  // allocated.
  const std::streamoff size = file.tellg();
  if (size < 0) return kCannotOpen;
  if (static_cast<std::uint64_t>(size) > kMaxFileBytes) return kTooBig;
  file.seekg(0);
  try {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read keeps only the bytes that arrived, so that no zero filling is parsed as image
    // data.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return LoadBitmapMemory(bytes, width, twoColours, out);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

int CBitmapConverter::LoadBitmapMemory(std::span<const std::uint8_t> file, std::int32_t width, bool twoColours,
                                       ConvertedBitmap& out) const {
  if (!HasBmpSignature(file)) return kBadFormat;
  return Convert(PackedDibOfFile(file), width, twoColours, out);
}

int CBitmapConverter::Convert(std::span<const std::uint8_t> packedDib, std::int32_t width, bool twoColours,
                              ConvertedBitmap& out) const {
  try {
    DibImage image;
    if (ParseDib(packedDib, image) != DibStatus::kOk) return kBadFormat;
    // A 1-bit image asked for in two colours still gets a single dithered plane.
    const bool twoPlanes = twoColours && image.bitCount != 1;
    if (twoColours && image.bitCount == 24) return kBadFormat;
    const std::int32_t target = width > 0 ? width : image.width;
    auto scaled = Scale(image, target);
    if (!scaled) return kTooBig;
    MonoPlane second;
    out.plane1 = Resample(*scaled, twoPlanes ? &second : nullptr);
    // A reused result must not keep the second plane of an earlier conversion. Nothing in out
    // changes before Scale and Resample have succeeded.
    out.plane2.reset();
    if (twoPlanes) out.plane2 = std::move(second);
    out.width = target;
    return kOk;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

std::optional<RgbImage> CBitmapConverter::Scale(const DibImage& image, std::int32_t width) {
  if (width <= 0 || width > kMaxDibSide || image.width <= 0) return std::nullopt;
  // A 3000 by 1 image scaled to 300 gives 0.1, cut to 0, which the next line raises to one row.
  const auto height = static_cast<std::int64_t>(static_cast<double>(image.height) / image.width * width);
  const std::int64_t rows = height > 0 ? height : 1;
  const std::int64_t paddedWidth = (std::int64_t{width} + 7) / 8 * 8;
  if (rows > kMaxDibSide || paddedWidth * rows > kMaxScaledPixels) return std::nullopt;

  RgbImage scaled;
  scaled.width = static_cast<std::int32_t>(paddedWidth);
  scaled.height = static_cast<std::int32_t>(rows);
  scaled.pixels.assign(static_cast<std::size_t>(paddedWidth * rows), Rgb{0xFF, 0xFF, 0xFF});
  std::vector<std::int32_t> sourceColumn(static_cast<std::size_t>(width));
  for (std::int64_t x = 0; x < width; ++x) {
    // Nearest source column, rounded down: 4 columns stretched to 8 read 0, 0, 1, 1, 2, 2, 3, 3.
    // As x is below width, the result stays below image.width.
    sourceColumn[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(x * image.width / width);
  }
  std::vector<Rgb> source(static_cast<std::size_t>(image.width));
  std::int32_t sourceRowRead = -1;
  for (std::int64_t y = 0; y < rows; ++y) {
    const auto sourceRow = static_cast<std::int32_t>(y * image.height / rows);
    // Enlarging repeats source rows, and they come in rising order, so remembering the last one is
    // enough to decode each row once.
    if (sourceRow != sourceRowRead) image.ReadRow(sourceRow, source.data());
    sourceRowRead = sourceRow;
    Rgb* row = scaled.pixels.data() + y * paddedWidth;
    // Only the asked width is filled; the padding stays white and dithers to white as well.
    for (std::size_t x = 0; x < sourceColumn.size(); ++x) row[x] = source[static_cast<std::size_t>(sourceColumn[x])];
  }
  return scaled;
}

RgbImage CBitmapConverter::Unscaled(const DibImage& image) {
  RgbImage copy;
  copy.width = (image.width + 7) / 8 * 8;
  copy.height = image.height;
  const auto width = static_cast<std::size_t>(copy.width);
  copy.pixels.assign(width * static_cast<std::size_t>(image.height), Rgb{0xFF, 0xFF, 0xFF});
  for (std::int32_t y = 0; y < image.height; ++y) image.ReadRow(y, copy.pixels.data() + static_cast<std::size_t>(y) * width);
  return copy;
}

MonoPlane CBitmapConverter::Resample(const RgbImage& image, MonoPlane* secondPlane) {
  MonoPlane first(image.width, image.height);
  if (secondPlane != nullptr) *secondPlane = MonoPlane(image.width, image.height);
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t rowBytes = first.RowBytes();
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const Rgb* colours = image.pixels.data() + y * width;
    std::uint8_t* row1 = first.bits.data() + y * rowBytes;
    if (secondPlane == nullptr) {
      DitherRow(colours, width, y, row1);
    } else {
      SplitRow(colours, width, row1, secondPlane->bits.data() + y * rowBytes);
    }
  }
  return first;
}

}  // namespace rz::opos
