// Packed DIBs of the rarer kinds: run-length compressed rows and the 12-byte core header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/dib.h"
#include "opos/translate/dib_rle.h"
#include "test_bmp.h"

namespace rz::opos {
namespace {

using testing::PutLe16;
using testing::PutLe32;

// An info header with a 16-entry grey colour table, then the encoded rows.
std::vector<std::uint8_t> PackedRle(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression,
                                    const std::vector<std::uint8_t>& encoded) {
  // The buffer starts zeroed, so header fields not written below stay 0. The encoded rows begin at
  // 40 + 64 = 104.
  std::vector<std::uint8_t> packed(40 + 16 * 4);
  PutLe32(packed, 0, 40);
  PutLe32(packed, 4, static_cast<std::uint32_t>(width));
  PutLe32(packed, 8, static_cast<std::uint32_t>(height));
  PutLe16(packed, 12, 1);
  PutLe16(packed, 14, static_cast<std::uint16_t>(bitCount));
  PutLe32(packed, 16, compression);
  PutLe32(packed, 20, static_cast<std::uint32_t>(encoded.size()));
  // The colour count has to be stated: an 8-bit image with 0 here would be taken to have 256
  // entries, and the rows would be looked for too far on.
  PutLe32(packed, 32, 16);
  for (std::uint8_t i = 0; i < 16; ++i) {
    // Entry i is the grey i x 16, which lets Rows get the index back from the red value. The
    // fourth byte of each entry stays 0.
    for (std::size_t c = 0; c < 3; ++c) packed[40 + 4 * i + c] = static_cast<std::uint8_t>(i * 16);
  }
  packed.insert(packed.end(), encoded.begin(), encoded.end());
  return packed;
}

// The colour indices of the image, one string per row from the top, as hex digits.
std::vector<std::string> Rows(const DibImage& image) {
  std::vector<std::string> rows;
  std::vector<Rgb> colours(static_cast<std::size_t>(image.width));
  // Row 0 is the bottom row, so counting down gives the rows from the top.
  for (std::int32_t y = image.height - 1; y >= 0; --y) {
    image.ReadRow(y, colours.data());
    std::string row;
    // Undoes the grey table of PackedRle: index 9 is stored as 144, and 144 / 16 is 9 again. It
    // holds only for images with that table.
    for (const Rgb& c : colours) row += "0123456789abcdef"[c.red / 16];
    rows.push_back(row);
  }
  return rows;
}

struct RleCase {
  const char* name;
  int bitCount;
  std::vector<std::uint8_t> encoded;
  std::vector<std::string> rows;  // from the top; empty: refused
};

// Each stream is drawn into a 5 x 4 image from the bottom row upwards. Streams that leave the
// image or end inside a code must be refused as a whole, not cut to fit.
TEST(DibRle, DecodesRunsAbsoluteBlocksAndDeltas) {
  using Rows4 = std::vector<std::string>;
  // In the first case 3,5 and 2,1 draw 55511, 0,0 ends the row, 5,9 draws 99999 and 0,1 ends the
  // image. In the delta case one pixel 7 leaves x at 1; the step 2,1 moves to x = 3 one row up,
  // where the 8 lands, giving 0008. An absolute block is filled up to an even number of bytes,
  // hence the extra 0 after 1, 2, 3.
  const std::vector<RleCase> cases = {
      {"rle8 runs and line ends", 8, {3, 5, 2, 1, 0, 0, 5, 9, 0, 0, 0, 1}, Rows4{"", "", "99999", "55511"}},
      {"rle8 absolute block padded", 8, {0, 3, 1, 2, 3, 0, 2, 4, 0, 1}, Rows4{"", "", "", "12344"}},
      {"rle8 delta skips pixels", 8, {1, 7, 0, 2, 2, 1, 1, 8, 0, 1}, Rows4{"", "", "0008", "7"}},
      {"rle4 alternating nibbles", 4, {5, 0x12, 0, 0, 0, 4, 0xAB, 0xCD, 0, 1}, Rows4{"", "", "abcd", "12121"}},
      {"rle4 odd absolute block", 4, {0, 3, 0x34, 0x50, 2, 0xFF, 0, 1}, Rows4{"", "", "", "345ff"}},
      {"no end code", 8, {5, 1}, Rows4{"", "", "", "11111"}},
      {"run past the row", 8, {6, 1, 0, 1}, {}},
      {"absolute past the row", 8, {4, 1, 0, 3, 1, 2, 3, 0, 0, 1}, {}},
      {"delta past the row", 8, {0, 2, 6, 0, 0, 1}, {}},
      {"delta past the top", 8, {0, 2, 0, 5, 0, 1}, {}},
      {"run above the top", 8, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, {}},
      {"cut inside a run", 8, {5}, {}},
      {"cut inside a delta", 8, {0, 2, 1}, {}},
      {"cut inside an absolute block", 8, {0, 4, 1, 2}, {}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto packed = PackedRle(5, 4, c.bitCount, c.bitCount == 8 ? kDibRle8 : kDibRle4, c.encoded);
    DibImage image;
    const DibStatus status = ParseDib(packed, image);
    if (c.rows.empty()) {
      EXPECT_EQ(status, DibStatus::kBadFormat);
      continue;
    }
    // Stops here on failure, because Rows would otherwise read an image that was not decoded.
    ASSERT_EQ(status, DibStatus::kOk);
    std::vector<std::string> expected = c.rows;
    // Pixels the stream never touches read as index 0, so the short rows of the table are filled
    // up with zeros to 5 digits.
    for (auto& row : expected) row.resize(5, '0');
    EXPECT_EQ(Rows(image), expected);
  }
}

// Each compression goes with one bit depth, and only with rows stored bottom-up. The stream is
// just an end code, so the header alone decides.
TEST(DibRle, RefusesWhatTheCompressionCannotCarry) {
  const std::vector<std::uint8_t> end = {0, 1};
  DibImage image;
  EXPECT_EQ(ParseDib(PackedRle(5, 4, 4, kDibRle8, end), image), DibStatus::kBadFormat);
  EXPECT_EQ(ParseDib(PackedRle(5, 4, 8, kDibRle4, end), image), DibStatus::kBadFormat);
  EXPECT_EQ(ParseDib(PackedRle(5, -4, 8, kDibRle8, end), image), DibStatus::kBadFormat) << "top-down";
  EXPECT_EQ(ParseDib(PackedRle(5, 4, 8, 3, end), image), DibStatus::kBadFormat) << "bit fields";
  // A few bytes may not claim an image larger than any receipt bitmap.
  EXPECT_EQ(ParseDib(PackedRle(65535, 65535, 8, kDibRle8, end), image), DibStatus::kBadFormat);
  // 4096 x 4096 is about 16.8 million pixels and still accepted; the 65535 x 65535 above would be
  // about 4.3 billion.
  EXPECT_EQ(ParseDib(PackedRle(4096, 4096, 8, kDibRle8, end), image), DibStatus::kOk);
}

TEST(DibRle, StatedImageSizeBoundsTheData) {
  auto packed = PackedRle(5, 4, 8, kDibRle8, {2, 3, 0, 1, 3, 3});
  // PackedRle stated all 6 bytes. With 4, only the run 2,3 and the end code count, so the bottom
  // row is 33 and three untouched pixels.
  PutLe32(packed, 20, 4);  // the run after the end code lies past the stated size
  DibImage image;
  ASSERT_EQ(ParseDib(packed, image), DibStatus::kOk);
  EXPECT_EQ(Rows(image).back(), "33000");
}

// Colours are stored blue, green, red, so 0, 0, 0xFF is red. Pixels are read from the highest bit:
// 0xA0 is 101 and 0x40 is 010 in the three bits used.
TEST(DibCoreHeader, TwelveByteHeaderWithThreeByteColours) {
  // 3 x 2 pixels, 1 bit: colour table black then red, rows of 4 bytes, bottom row first.
  std::vector<std::uint8_t> packed = {12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 1, 0,
                                      0, 0, 0, 0, 0, 0xFF,
                                      0xA0, 0, 0, 0,   // bottom: red, black, red
                                      0x40, 0, 0, 0};  // top: black, red, black
  DibImage image;
  ASSERT_EQ(ParseDib(packed, image), DibStatus::kOk);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  std::vector<Rgb> bottom(3), top(3);
  image.ReadRow(0, bottom.data());
  image.ReadRow(1, top.data());
  EXPECT_EQ(bottom[0].red, 0xFF);
  EXPECT_EQ(bottom[1].red, 0);
  EXPECT_EQ(top[1].red, 0xFF);
  // Blue would be 0xFF here if the three colour bytes were taken in the wrong order.
  EXPECT_EQ(top[1].blue, 0);
  // The byte removed is only padding of the top row, yet the image is refused: rows must be
  // present in their full 4 bytes.
  packed.pop_back();
  EXPECT_EQ(ParseDib(packed, image), DibStatus::kBadFormat) << "a row cut short";
}

}  // namespace
}  // namespace rz::opos
