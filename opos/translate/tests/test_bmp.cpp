/*
 * Builds small BMP files in memory from a BmpShape, with the headers first, then the colour table,
 * then the rows. The buffer gets its full size at the start and is zero-filled; the later steps
 * write at fixed offsets, and what they skip stays 0, such as the compression field, the row
 * padding and the fourth byte of a colour or a 32-bit pixel. The PutLe helpers do no bounds check,
 * so the offset and the bytes after it must lie inside the buffer.
 */
#include "test_bmp.h"

namespace rz::opos::testing {

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> MakeBmp(const BmpShape& shape) {
  const bool indexed = shape.bitCount <= 8;
  const std::size_t paletteBytes = indexed ? shape.palette.size() * 4 : 0;
  // Rounds a row up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3, so
  // 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(shape.width) * shape.bitCount + 31) / 32 * 4;
  const std::size_t pixelsAt = 14 + 40 + paletteBytes;
  std::vector<std::uint8_t> bytes(pixelsAt + stride * static_cast<std::size_t>(shape.height));
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe32(bytes, kFileSizeAt, static_cast<std::uint32_t>(bytes.size()));
  PutLe32(bytes, 10, static_cast<std::uint32_t>(pixelsAt));
  PutLe32(bytes, kHeaderSizeAt, 40);
  PutLe32(bytes, kWidthAt, static_cast<std::uint32_t>(shape.width));
  // A negative height marks rows stored from the top down.
  PutLe32(bytes, kHeightAt, static_cast<std::uint32_t>(shape.topDown ? -shape.height : shape.height));
  PutLe16(bytes, kPlanesAt, 1);
  PutLe16(bytes, kBitCountAt, static_cast<std::uint16_t>(shape.bitCount));
  PutLe32(bytes, kColoursUsedAt, indexed ? static_cast<std::uint32_t>(shape.palette.size()) : 0);
  for (std::size_t i = 0; indexed && i < shape.palette.size(); ++i) {
    bytes[54 + 4 * i] = shape.palette[i].blue;
    bytes[55 + 4 * i] = shape.palette[i].green;
    bytes[56 + 4 * i] = shape.palette[i].red;
  }
  for (std::int32_t y = 0; y < shape.height; ++y) {
    // Bottom-up files hold the last row first: with height 3, row 0 is stored as row 2.
    const std::int32_t stored = shape.topDown ? y : shape.height - 1 - y;
    std::uint8_t* row = bytes.data() + pixelsAt + static_cast<std::size_t>(stored) * stride;
    for (std::int32_t x = 0; x < shape.width; ++x) {
      const int index = shape.pixel(x, y);
      if (!indexed) {
        const Rgb& c = shape.palette[static_cast<std::size_t>(index)];
        std::uint8_t* at = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(shape.bitCount / 8);
        if (shape.bitCount == 16) {
          // Keeps the upper 5 bits of each part: pure red gives 0x7C00, stored as 00 7C.
          const unsigned value = (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3;
          at[0] = static_cast<std::uint8_t>(value);
          at[1] = static_cast<std::uint8_t>(value >> 8);
        } else {
          at[0] = c.blue;
          at[1] = c.green;
          at[2] = c.red;
        }
        continue;
      }
      const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(shape.bitCount);
      // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      // The or needs the zeroed buffer and an index that fits in bitCount bits.
      row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - shape.bitCount - static_cast<int>(bit % 8)));
    }
  }
  return bytes;
}

}  // namespace rz::opos::testing
