/*
 * Reads a packed DIB (header, colour table, pixels) into a DibImage and hands out its rows as RGB.
 * For a whole BMP file PackedDibOfFile comes first and cuts off the file header. ParseDib checks
 * header, coding and sizes before it copies or decodes pixels, so ReadRow can index the stored
 * rows without tests of its own. Rows are delivered bottom first whichever way they are stored.
 */
#include "opos/translate/dib.h"

#include <algorithm>
#include <array>

#include "opos/translate/dib_rle.h"

namespace rz::opos {
namespace {

constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kLargestHeaderBytes = 124;

struct HeaderFields {
  std::size_t headerBytes = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top-down rows
  std::uint32_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint64_t colourCount = 0;  // entries in the colour table
  std::size_t paletteEntryBytes = 4;
};

bool ReadHeader(std::span<const std::uint8_t> packed, HeaderFields& fields) {
  if (packed.size() < 4) return false;
  fields.headerBytes = ReadLe32(packed, 0);
  if (fields.headerBytes == kCoreHeaderBytes) {
    if (packed.size() < kCoreHeaderBytes) return false;
    // The short header holds unsigned 16-bit sides, so it cannot state top-down rows, and its
    // colour table has three bytes an entry.
    fields.width = ReadLe16(packed, 4);
    fields.height = ReadLe16(packed, 6);
    fields.bitCount = ReadLe16(packed, 10);
    fields.paletteEntryBytes = 3;
    fields.colourCount = fields.bitCount <= 8 ? (1u << fields.bitCount) : 0;
    return ReadLe16(packed, 8) == 1;
  }
  if (fields.headerBytes < kInfoHeaderBytes || fields.headerBytes > kLargestHeaderBytes) return false;
  // With at least 40 header bytes, all of them present, the reads up to offset 35 stay inside the
  // data.
  if (packed.size() < fields.headerBytes) return false;
  fields.width = static_cast<std::int32_t>(ReadLe32(packed, 4));
  fields.height = static_cast<std::int32_t>(ReadLe32(packed, 8));
  fields.bitCount = ReadLe16(packed, 14);
  fields.compression = ReadLe32(packed, 16);
  fields.colourCount = ReadLe32(packed, 32);
  // No colour count: the full table of an indexed image.
  if (fields.colourCount == 0 && fields.bitCount <= 8) fields.colourCount = 1u << fields.bitCount;
  return ReadLe16(packed, 12) == 1;
}

bool SupportedDepth(std::uint32_t bitCount, DibOptions options) {
  if (bitCount == 16 || bitCount == 32) return options.highColourRows;
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// Uncompressed at any depth, RLE8 at 8 bits and RLE4 at 4 bits per pixel (bottom row first).
bool SupportedCoding(const HeaderFields& fields, DibOptions options) {
  if (fields.compression == 0) return SupportedDepth(fields.bitCount, options);
  if (fields.height < 0) return false;
  return (fields.compression == kDibRle8 && fields.bitCount == 8) ||
         (fields.compression == kDibRle4 && fields.bitCount == 4);
}

std::vector<Rgb> ReadPalette(std::span<const std::uint8_t> table, std::size_t entryBytes) {
  std::vector<Rgb> palette(table.size() / entryBytes);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::size_t at = i * entryBytes;
    // Entries are stored blue, green, red; a fourth byte, where there is one, is skipped.
    palette[i] = Rgb{table[at + 2], table[at + 1], table[at]};
  }
  return palette;
}

// The compressed bytes: as many as the header's image size states, at most the data present.
std::span<const std::uint8_t> RleData(std::span<const std::uint8_t> packed, std::span<const std::uint8_t> data) {
  const std::uint32_t stated = ReadLe32(packed, 20);
  return stated != 0 && stated < data.size() ? data.first(stated) : data;
}

}  // namespace

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool HasBmpSignature(std::span<const std::uint8_t> file) {
  return file.size() >= kBmpFileHeaderBytes && file[0] == 'B' && file[1] == 'M';
}

std::span<const std::uint8_t> PackedDibOfFile(std::span<const std::uint8_t> file) {
  if (!HasBmpSignature(file)) return {};
  const std::uint64_t stated = ReadLe32(file, 2);
  const std::uint64_t available = file.size() - kBmpFileHeaderBytes;
  // A stated size no larger than the file header, such as 0, is ignored and all the data present
  // is taken; a size beyond the file is cut to it.
  const std::uint64_t wanted = stated > kBmpFileHeaderBytes ? stated - kBmpFileHeaderBytes : available;
  return file.subspan(kBmpFileHeaderBytes, static_cast<std::size_t>(std::min(wanted, available)));
}

DibStatus ParseDib(std::span<const std::uint8_t> packed, DibImage& out, DibOptions options) {
  HeaderFields fields;
  if (!ReadHeader(packed, fields) || !SupportedCoding(fields, options)) {
    return DibStatus::kBadFormat;
  }
  const std::int64_t rows = fields.height < 0 ? -fields.height : fields.height;
  if (fields.width <= 0 || fields.width > kMaxDibSide || rows == 0 || rows > kMaxDibSide) {
    return DibStatus::kBadFormat;
  }
  // Every product below stays far inside 64 bits: the sides are at most 65535.
  const std::uint64_t paletteBytes = fields.colourCount * fields.paletteEntryBytes;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, and 271 / 32 = 8 words make 32
  // bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(fields.width) * fields.bitCount + 31) / 32 * 4;
  const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(rows);
  const std::uint64_t available = packed.size();
  const bool rle = fields.compression != 0;
  // Must come before the subtraction below, which would wrap round if header and table were larger
  // than the data.
  if (fields.colourCount > 256 || fields.headerBytes + paletteBytes > available) return DibStatus::kBadFormat;
  const std::uint64_t dataBytes = available - fields.headerBytes - paletteBytes;
  // Uncompressed rows must all be present. The length of RLE data does not tell the size of the
  // image, so the decoded size has its own limit, which bounds the allocation below.
  if (rle ? pixelBytes > kMaxRleImageBytes : pixelBytes > dataBytes) return DibStatus::kBadFormat;
  out.width = static_cast<std::int32_t>(fields.width);
  out.height = static_cast<std::int32_t>(rows);
  out.bitCount = static_cast<std::int32_t>(fields.bitCount);
  out.topDown = fields.height < 0;
  out.stride = static_cast<std::size_t>(stride);
  out.palette =
      ReadPalette(packed.subspan(fields.headerBytes, static_cast<std::size_t>(paletteBytes)), fields.paletteEntryBytes);
  const auto data = packed.subspan(static_cast<std::size_t>(fields.headerBytes + paletteBytes));
  if (!rle) {
    out.pixels.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(pixelBytes));
    return DibStatus::kOk;
  }
  // DecodeDibRle is given only the data and out, so the sides, stride and a zeroed buffer are set
  // before it runs. If it fails, out has already been changed.
  out.pixels.assign(static_cast<std::size_t>(pixelBytes), 0);
  return DecodeDibRle(RleData(packed, data), out) ? DibStatus::kOk : DibStatus::kBadFormat;
}

// The buffer needs room for width entries and y must lie in 0 to height - 1. With top-down storage
// and a height of 10, y 0 reads stored row 9.
void DibImage::ReadRow(std::int32_t y, Rgb* out) const {
  const std::int32_t stored = topDown ? height - 1 - y : y;
  const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(stored) * stride;
  const auto count = static_cast<std::size_t>(width);
  if (bitCount == 24 || bitCount == 32) {
    const std::size_t step = static_cast<std::size_t>(bitCount) / 8;
    for (std::size_t x = 0; x < count; ++x, row += step) out[x] = Rgb{row[2], row[1], row[0]};
    return;
  }
  if (bitCount == 16) {
    // Five bits per colour widened to eight as a screen does: the top bits repeat below.
    auto widen = [](unsigned five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    for (std::size_t x = 0; x < count; ++x, row += 2) {
      const unsigned value = row[0] | row[1] << 8;
      // Red sits in bits 10 to 14, green in 5 to 9, blue in 0 to 4, and bit 15 is ignored. The
      // widening turns 31 into 248 | 7 = 255 and 16 into 128 | 4 = 132.
      out[x] = Rgb{widen(value >> 10 & 31), widen(value >> 5 & 31), widen(value & 31)};
    }
    return;
  }
  // Every index a pixel of this depth can hold, looked up once.
  std::array<Rgb, 256> colours{};
  // A short palette leaves the other entries at their default, so an index beyond it still lands
  // inside the array.
  std::copy_n(palette.begin(), std::min<std::size_t>(palette.size(), colours.size()), colours.begin());
  if (bitCount == 8) {
    for (std::size_t x = 0; x < count; ++x) out[x] = colours[row[x]];
    return;
  }
  const auto depth = static_cast<std::size_t>(bitCount);
  const unsigned mask = (1u << bitCount) - 1;
  for (std::size_t x = 0; x < count; ++x) {
    const std::size_t bitOffset = x * depth;
    // The leftmost pixel is in the highest bits: at 4 bits, x 0 shifts by 4 and x 1 by 0; at 1
    // bit, x 0 shifts by 7.
    const auto shift = 8 - depth - bitOffset % 8;
    out[x] = colours[(row[bitOffset / 8] >> shift) & mask];
  }
}

}  // namespace rz::opos
