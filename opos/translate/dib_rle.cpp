/*
 * Unpacks RLE8 and RLE4 bitmap data into the zeroed, uncompressed rows of a DibImage. The decode
 * loop reads two-byte codes and passes pixels to RleWriter, which holds the write position and
 * packs each pixel for the image's depth. Put does no bounds check of its own, so Run or FitsInRow
 * has to succeed before it is called.
 */
#include "opos/translate/dib_rle.h"

namespace rz::opos {
namespace {

class RleWriter {
 public:
  explicit RleWriter(DibImage& image) : image_(image) {}

  // Writes `count` pixels alternating between the two indices (equal for RLE8).
  bool Run(std::uint32_t count, std::uint8_t even, std::uint8_t odd) {
    if (y_ >= image_.height || x_ + count > static_cast<std::uint32_t>(image_.width)) return false;
    for (std::uint32_t i = 0; i < count; ++i) Put(i % 2 == 0 ? even : odd);
    return true;
  }
  void Put(std::uint8_t index) {
    std::uint8_t* row = image_.pixels.data() + static_cast<std::size_t>(y_) * image_.stride;
    if (image_.bitCount == 8) {
      row[x_] = index;
    } else {
      // The even pixel takes the high half of the byte, so x 4 and x 5 share byte 2. The value is
      // ORed in, which relies on the row starting zeroed.
      const int shift = x_ % 2 == 0 ? 4 : 0;
      row[x_ / 2] = static_cast<std::uint8_t>(row[x_ / 2] | (index & 0x0F) << shift);
    }
    ++x_;
  }
  bool FitsInRow(std::uint32_t count) const {
    return y_ < image_.height && x_ + count <= static_cast<std::uint32_t>(image_.width);
  }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  bool Move(std::uint32_t dx, std::uint32_t dy) {
    x_ += dx;
    y_ += static_cast<std::int32_t>(dy);
    // A delta may stop exactly at the right edge or just past the last row; the next run or
    // absolute block there is then refused.
    return x_ <= static_cast<std::uint32_t>(image_.width) && y_ <= image_.height;
  }

 private:
  DibImage& image_;
  std::uint32_t x_ = 0;
  std::int32_t y_ = 0;
};

}  // namespace

bool DecodeDibRle(std::span<const std::uint8_t> encoded, DibImage& image) {
  const bool rle8 = image.bitCount == 8;
  RleWriter out(image);
  std::size_t at = 0;
  while (at + 2 <= encoded.size()) {
    const std::uint8_t count = encoded[at];
    const std::uint8_t value = encoded[at + 1];
    at += 2;
    if (count > 0) {
      // An RLE4 value holds two pixels that alternate: the code 05 12 writes 1, 2, 1, 2, 1.
      const std::uint8_t even = rle8 ? value : static_cast<std::uint8_t>(value >> 4);
      const std::uint8_t odd = rle8 ? value : static_cast<std::uint8_t>(value & 0x0F);
      if (!out.Run(count, even, odd)) return false;
      continue;
    }
    if (value == 0) {
      out.EndOfLine();
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > encoded.size() || !out.Move(encoded[at], encoded[at + 1])) return false;
      at += 2;
    } else {
      // An absolute block of `value` pixels, padded to a 16-bit boundary.
      const std::size_t bytes = rle8 ? value : (value + 1u) / 2;
      if (at + bytes > encoded.size() || !out.FitsInRow(value)) return false;
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint8_t byte = encoded[at + (rle8 ? i : i / 2)];
        out.Put(rle8 ? byte : static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F));
      }
      at += bytes;
      // Five RLE4 pixels take 3 bytes and one pad byte. A pad byte missing at the very end of the
      // data is tolerated.
      if (bytes % 2 != 0 && at < encoded.size()) ++at;
    }
  }
  // Data that ends without the end-of-bitmap code must not end inside a code.
  return at == encoded.size();
}

}  // namespace rz::opos
