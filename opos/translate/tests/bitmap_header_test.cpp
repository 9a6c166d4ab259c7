// BMP data is outside input: forged and truncated headers are refused without reading past
// the data or allocating from a forged size.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "opos/translate/bitmap_converter.h"
#include "test_bmp.h"

namespace rz::opos {
namespace {

using testing::BmpShape;
using testing::MakeBmp;
using testing::PutLe16;
using testing::PutLe32;

// The valid starting point for the forged cases. Twelve 8-bit pixels fill a row without padding,
// so cutting one byte from the end already loses a pixel.
std::vector<std::uint8_t> SmallBmp() {
  BmpShape shape;
  shape.width = 12;
  shape.height = 4;
  shape.bitCount = 8;
  return MakeBmp(shape);
}

// One change to a valid file and the result it must lead to. The function edits the bytes in place
// and may shorten them.
struct ForgedCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> forge;
  int expected;
};

class ForgedHeaderTest : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(ForgedHeaderTest, IsRefused) {
  auto bytes = SmallBmp();
  GetParam().forge(bytes);
  ConvertedBitmap converted;
  EXPECT_EQ(CBitmapConverter().LoadBitmapMemory(bytes, 0, false, converted), GetParam().expected);
}

// Each case changes one thing in the valid file. 0xFFFFFFF4 is a width of -12, and 0x80000000 is
// the height whose sign cannot be turned within 32 bits. A height of 5 asks for 60 pixel bytes
// where 48 exist. Cutting at 40 leaves 26 of the 40 information header bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, ForgedHeaderTest,
    ::testing::Values(
        ForgedCase{"signature_BA", [](auto& b) { b[1] = 'A'; }, CBitmapConverter::kBadFormat},
        ForgedCase{"file_header_only", [](auto& b) { b.resize(14); }, CBitmapConverter::kBadFormat},
        ForgedCase{"short_file_header", [](auto& b) { b.resize(13); }, CBitmapConverter::kBadFormat},
        ForgedCase{"info_header_cut", [](auto& b) { b.resize(40); }, CBitmapConverter::kBadFormat},
        ForgedCase{"pixels_cut", [](auto& b) { b.resize(b.size() - 1); }, CBitmapConverter::kBadFormat},
        ForgedCase{"stated_size_short", [](auto& b) { PutLe32(b, testing::kFileSizeAt, 60); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"header_size_odd", [](auto& b) { PutLe32(b, testing::kHeaderSizeAt, 39); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"header_size_huge", [](auto& b) { PutLe32(b, testing::kHeaderSizeAt, 0xFFFFFFF0u); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"width_zero", [](auto& b) { PutLe32(b, testing::kWidthAt, 0); }, CBitmapConverter::kBadFormat},
        ForgedCase{"width_negative", [](auto& b) { PutLe32(b, testing::kWidthAt, 0xFFFFFFF4u); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"width_huge", [](auto& b) { PutLe32(b, testing::kWidthAt, 0x7FFFFFFFu); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"height_zero", [](auto& b) { PutLe32(b, testing::kHeightAt, 0); }, CBitmapConverter::kBadFormat},
        ForgedCase{"height_most_negative", [](auto& b) { PutLe32(b, testing::kHeightAt, 0x80000000u); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"height_past_the_pixels", [](auto& b) { PutLe32(b, testing::kHeightAt, 5); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"planes_two", [](auto& b) { PutLe16(b, testing::kPlanesAt, 2); }, CBitmapConverter::kBadFormat},
        ForgedCase{"depth_16", [](auto& b) { PutLe16(b, testing::kBitCountAt, 16); }, CBitmapConverter::kBadFormat},
        ForgedCase{"depth_32", [](auto& b) { PutLe16(b, testing::kBitCountAt, 32); }, CBitmapConverter::kBadFormat},
        ForgedCase{"bit_fields", [](auto& b) { PutLe32(b, testing::kCompressionAt, 3); }, CBitmapConverter::kBadFormat},
        ForgedCase{"rle4_at_8_bits", [](auto& b) { PutLe32(b, testing::kCompressionAt, 2); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"colour_count_huge", [](auto& b) { PutLe32(b, testing::kColoursUsedAt, 0x40000000u); },
                   CBitmapConverter::kBadFormat},
        ForgedCase{"colour_count_past_the_data", [](auto& b) { PutLe32(b, testing::kColoursUsedAt, 257); },
                   CBitmapConverter::kBadFormat}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST without the fixture. The cases above are registered under the Headers prefix, so
// the shared suite name does not clash.
TEST(ForgedHeaderTest, NarrowImageScaledToTheLineIsTooBig) {
  BmpShape shape;
  shape.width = 1;
  shape.height = 60000;
  shape.bitCount = 1;
  ConvertedBitmap converted;
  // The file itself is well formed, but scaling one dot to 576 would make 60000 * 576 = 34560000
  // rows, hence a result of its own instead of kBadFormat.
  EXPECT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 576, false, converted), CBitmapConverter::kTooBig);
}

TEST(ForgedHeaderTest, ColourIndexPastTheTableReadsBlack) {
  BmpShape shape;
  shape.width = 8;
  shape.height = 1;
  shape.bitCount = 8;
  shape.palette = {Rgb{0xFF, 0xFF, 0xFF}};
  // The table has a single entry, so index 200 at the odd places has no colour to look up.
  shape.pixel = [](std::int32_t x, std::int32_t) { return x % 2 == 0 ? 0 : 200; };
  ConvertedBitmap converted;
  ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 0, false, converted), CBitmapConverter::kOk);
  // In a plane a set bit is white, the reverse of the raster image, where it is a dot. White at
  // the even places gives 10101010, and the odd ones come out black.
  EXPECT_EQ(converted.plane1.bits, (std::vector<std::uint8_t>{0xAA}));
}

// Random headers and lengths over valid files of every depth: each answer is one of the
// defined results, and a converted image is as large as its planes say.
TEST(RandomHeaderTest, SeededRunNeverReadsOutsideTheData) {
  // The fixed seed repeats the same rounds on each run of a build, so the round number in a
  // failure message is enough to find the case again.
  std::mt19937 random(20261217);
  const CBitmapConverter converter;
  for (int round = 0; round < 3000; ++round) {
    BmpShape shape;
    shape.width = 1 + static_cast<std::int32_t>(random() % 40);
    shape.height = 1 + static_cast<std::int32_t>(random() % 20);
    shape.bitCount = std::array{1, 4, 8, 24}[random() % 4];
    auto bytes = MakeBmp(shape);
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int edit = 0; edit < edits; ++edit) {
      // 54 is the 14-byte file header plus the 40-byte information header, so edits start inside
      // the headers.
      const std::size_t at = random() % 54;
      switch (random() % 3) {
        case 0:
          bytes[at] = static_cast<std::uint8_t>(random());
          break;
        case 1:
          // Starting at 51 or later, four bytes run past the headers, and an earlier cut may have
          // left the data too short for them.
          if (at + 4 <= bytes.size()) PutLe32(bytes, at, static_cast<std::uint32_t>(random()));
          break;
        default:
          // The new length runs from 0 to the present size, so data can shrink but not grow.
          bytes.resize(random() % (bytes.size() + 1));
          break;
      }
      // Another edit could pick a place past the end, and the single-byte case does not check this
      // itself. A file this short goes to the converter as it is.
      if (bytes.size() < 54) break;
    }
    ConvertedBitmap converted;
    // The target width ranges from -50 to 649, so zero and negative widths are tried as well.
    const int result =
        converter.LoadBitmapMemory(bytes, static_cast<std::int32_t>(random() % 700) - 50, random() % 2 == 0, converted);
    ASSERT_TRUE(result == CBitmapConverter::kOk || result == CBitmapConverter::kBadFormat ||
                result == CBitmapConverter::kTooBig)
        << "round " << round << " result " << result;
    // A random edit may leave the file valid, so success is allowed; the planes are examined in
    // that case alone.
    if (result != CBitmapConverter::kOk) continue;
    ASSERT_EQ(converted.plane1.bits.size(),
              converted.plane1.RowBytes() * static_cast<std::size_t>(converted.plane1.height));
    // The plane may be wider because it is rounded up to whole bytes, but a smaller one could not
    // hold the image.
    ASSERT_GE(converted.plane1.width, converted.width);
  }
}

}  // namespace
}  // namespace rz::opos
