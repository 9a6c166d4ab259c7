#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "opos/translate/dib.h"
#include "opos/translate/mono_plane.h"
#include "opos/translate/raster_image.h"

namespace rz::opos {

// A 24-bit image as scaling leaves it: rows bottom row first.
struct RgbImage {
  std::int32_t width = 0;  // a multiple of 8
  std::int32_t height = 0;
  std::vector<Rgb> pixels;

  const Rgb& At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The result of a conversion: one or two 1-bit planes and the width in dots they carry.
struct ConvertedBitmap {
  MonoPlane plane1;
  std::optional<MonoPlane> plane2;
  std::int32_t width = 0;  // dots to copy; the planes are this rounded up to 8
};

// How a raster record is laid out from the planes.
struct RasterLayout {
  std::int32_t position = -1;  // -1 left, -2 centre, -3 right, or a position in dots
  std::int32_t recLineWidth = 0;
  std::int32_t count = 0;  // dots of each row to copy
  bool flip = false;       // turned by 180 degrees
  bool sideways = false;
  std::int32_t recLetterQuality = 1;
  bool nv = false;  // an NV graphics definition, up to 2304 dots high
  bool twoColours = false;
};

// Turns BMP images into printer raster data. It keeps no state: every operation works only
// on its arguments.
class CBitmapConverter {
 public:
  static constexpr int kOk = 0;
  static constexpr int kCannotOpen = 1;
  static constexpr int kBadFormat = 2;  // not a BMP, or no two planes can be made of it
  static constexpr int kNoMemory = 3;
  static constexpr int kTooBig = 4;  // larger than any raster command can carry
  static constexpr int kRasterDoesNotFit = 1;

  // A BMP file; `width` 0 or less keeps the image's own width.
  int LoadBitmapFile(const std::string& fileName, std::int32_t width, bool twoColours, ConvertedBitmap& out) const;
  // The bytes of a whole BMP file.
  int LoadBitmapMemory(std::span<const std::uint8_t> file, std::int32_t width, bool twoColours,
                       ConvertedBitmap& out) const;
  // A packed DIB (header, colour table, pixels).
  int Convert(std::span<const std::uint8_t> packedDib, std::int32_t width, bool twoColours, ConvertedBitmap& out) const;

  // Stretches to `width` dots (the rows rounded up to 8 dots, white beyond), keeping the
  // aspect ratio; nullopt when the result would be too big.
  static std::optional<RgbImage> Scale(const DibImage& image, std::int32_t width);
  // The image at its own size, the rows rounded up to 8 dots with white.
  static RgbImage Unscaled(const DibImage& image);
  // One plane by ordered dither, or two planes (white, black, other colour) without.
  static MonoPlane Resample(const RgbImage& image, MonoPlane* secondPlane);

  // Raster records; null with `status` kRasterDoesNotFit when the image does not fit, 0
  // when memory ran out.
  static std::unique_ptr<RasterImage> BuildRasterData(const MonoPlane& plane1, const MonoPlane* plane2,
                                                      const RasterLayout& layout, int* status);
  static std::unique_ptr<RasterImage> BuildAlignedRasterData(const MonoPlane& plane1, const MonoPlane* plane2,
                                                             const RasterLayout& layout, int* status);
};

}  // namespace rz::opos
