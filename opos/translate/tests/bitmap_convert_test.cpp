// Conversion of hand-made BMPs: every depth and row order, scaling, the ordered dither and
// the two colour planes, read back through the aligned raster builder.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "opos/translate/bitmap_converter.h"
#include "test_bmp.h"

namespace rz::opos {
namespace {

using testing::BmpShape;
using testing::MakeBmp;

// Takes the row length from the plane size, not from the image width, which is not rounded up: 13
// dots take 2 bytes. y counts from the top row.
bool Dot(const RasterImage& image, const std::vector<std::uint8_t>& plane, std::int32_t x, std::int32_t y) {
  const std::int32_t rowBytes = image.planeBytes / image.rows;
  return GetRasterBit(plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes), x);
}

// Lays a converted bitmap out without a margin, copying converted.width dots and so leaving out
// the padding of the plane. The expectation reports the status but does not stop the test, so
// callers assert the pointer again before they use it.
std::unique_ptr<RasterImage> Aligned(const ConvertedBitmap& converted, bool twoColours = false) {
  RasterLayout layout;
  layout.recLineWidth = 576;
  layout.count = converted.width;
  layout.twoColours = twoColours;
  int status = -1;
  auto image = CBitmapConverter::BuildAlignedRasterData(
      converted.plane1, converted.plane2 ? &*converted.plane2 : nullptr, layout, &status);
  EXPECT_NE(image, nullptr) << "status " << status;
  return image;
}

// A pattern no row or column symmetry hides: dark where (x + 2y) mod 3 is 0.
bool PatternDark(std::int32_t x, std::int32_t y) { return (x + 2 * y) % 3 == 0; }

struct DepthCase {
  std::int32_t bitCount;
  bool topDown;
  std::int32_t width;
};

class ConvertDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ConvertDepthTest, EveryPixelLandsWhereTheImageHasIt) {
  const DepthCase c = GetParam();
  BmpShape shape;
  shape.width = c.width;
  shape.height = 5;
  shape.bitCount = c.bitCount;
  shape.topDown = c.topDown;
  // Black and white sit at the last two entries, so the index bits matter at every depth.
  const int entries = c.bitCount == 24 ? 2 : (1 << c.bitCount);
  // A 24-bit pixel holds its colour itself, so two colours are enough there. The indexed depths
  // fill the whole table: at 4 bits black is entry 14 and white 15, and the other entries hold a
  // colour that should not turn up.
  shape.palette.assign(static_cast<std::size_t>(entries), Rgb{0x80, 0x10, 0x40});
  shape.palette[static_cast<std::size_t>(entries - 2)] = Rgb{0, 0, 0};
  shape.palette[static_cast<std::size_t>(entries - 1)] = Rgb{0xFF, 0xFF, 0xFF};
  shape.pixel = [entries](std::int32_t x, std::int32_t y) { return PatternDark(x, y) ? entries - 2 : entries - 1; };

  ConvertedBitmap converted;
  // A target width of 0 keeps the size of the image, as the width check below shows.
  ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 0, false, converted), CBitmapConverter::kOk);
  EXPECT_EQ(converted.width, c.width);
  // The plane is rounded up to whole bytes while converted.width keeps the true width: 13 dots lie
  // in a plane of 16.
  EXPECT_EQ(converted.plane1.width % 8, 0);
  EXPECT_FALSE(converted.plane2.has_value());
  const auto image = Aligned(converted);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->rows, 5);
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->planeBytes, 5 * ((c.width + 7) / 8));
  for (std::int32_t y = 0; y < 5; ++y) {
    // Runs to the end of the last byte so that padding is checked too: for width 13, the places 13
    // to 15 must hold no dot.
    for (std::int32_t x = 0; x < (c.width + 7) / 8 * 8; ++x) {
      EXPECT_EQ(Dot(*image, image->plane1, x, y), x < c.width && PatternDark(x, y)) << "x " << x << " y " << y;
    }
  }
}

// Most widths leave the last byte partly filled, and 8 fills it exactly. BMP rows are padded to
// four bytes, so the widths also vary the padding that has to be skipped.
INSTANTIATE_TEST_SUITE_P(Depths, ConvertDepthTest,
                         ::testing::Values(DepthCase{1, false, 13}, DepthCase{1, true, 8}, DepthCase{4, false, 11},
                                           DepthCase{4, true, 3}, DepthCase{8, false, 9}, DepthCase{8, true, 17},
                                           DepthCase{24, false, 10}, DepthCase{24, true, 7}));

TEST(ConvertScaleTest, DoublingRepeatsEachPixelAndKeepsTheAspectRatio) {
  BmpShape shape;
  shape.width = 4;
  shape.height = 3;
  shape.pixel = [](std::int32_t x, std::int32_t y) { return PatternDark(x, y) ? 0 : 1; };
  ConvertedBitmap converted;
  ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 8, false, converted), CBitmapConverter::kOk);
  const auto image = Aligned(converted);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->rows, 6);
  for (std::int32_t y = 0; y < 6; ++y) {
    // Halving the coordinates finds the source pixel: dots 6 and 7 of a row come from pixel 3.
    // Pure black and white pass the dither unchanged, so the pattern can be compared exactly.
    for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(Dot(*image, image->plane1, x, y), PatternDark(x / 2, y / 2));
  }
}

TEST(ConvertScaleTest, TargetWidthIsRoundedUpToWholeBytesButOnlyItsDotsAreCopied) {
  BmpShape shape;
  shape.width = 50;
  shape.height = 20;
  shape.pixel = [](std::int32_t, std::int32_t) { return 0; };  // all black
  ConvertedBitmap converted;
  ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 100, false, converted), CBitmapConverter::kOk);
  EXPECT_EQ(converted.plane1.width, 104);
  // The height is scaled by the requested 100, not by the rounded 104: 20 * 100 / 50 is 40, where
  // 104 would give 41.
  EXPECT_EQ(converted.plane1.height, 40);
  const auto image = Aligned(converted);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->planeBytes, 40 * 13);
  // The image is black throughout, so dots at 100 to 103 would show that plane padding had been
  // copied.
  for (std::int32_t x = 0; x < 104; ++x) EXPECT_EQ(Dot(*image, image->plane1, x, 0), x < 100) << x;
}

TEST(ConvertDitherTest, GreyLevelsAgainstTheOrderedThresholds) {
  // Two edges of an 8 by 8 threshold matrix: this one runs over y at x 0, the next over x at y 0.
  // The 32 at y 1 equals the level tested below and must give no dot, so the comparison is strict.
  constexpr std::uint8_t kThresholdRowX0[8] = {0, 32, 8, 40, 2, 34, 10, 42};
  constexpr std::uint8_t kThresholdColumnY0[8] = {0, 48, 12, 60, 3, 51, 15, 63};
  struct Case {
    std::uint8_t value;
    int expectedDots;
  };
  // Value 128 is level 32, and the thresholds 33 to 63 above it give 31 dots. Level 63 has none
  // above it. Value 3 is level 0, where the threshold 0 is not above the level either, yet all 64
  // dots are expected: the lowest level prints solid.
  for (const Case c : {Case{0, 64}, Case{0xFF, 0}, Case{128, 31}, Case{3, 64}}) {
    BmpShape shape;
    shape.width = 8;
    shape.height = 8;
    shape.palette = {Rgb{c.value, c.value, c.value}};
    ConvertedBitmap converted;
    ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 0, false, converted), CBitmapConverter::kOk);
    const auto image = Aligned(converted);
    ASSERT_NE(image, nullptr);
    int dots = 0;
    for (std::int32_t y = 0; y < 8; ++y) {
      for (std::int32_t x = 0; x < 8; ++x) dots += Dot(*image, image->plane1, x, y) ? 1 : 0;
    }
    EXPECT_EQ(dots, c.expectedDots) << "value " << int{c.value};
    // The other values give a full or an empty square, which says nothing about where a threshold
    // sits.
    if (c.value != 128) continue;
    // Level 32: a dot exactly where the threshold is above 32; y counts from the bottom row.
    for (std::int32_t y = 0; y < 8; ++y) EXPECT_EQ(Dot(*image, image->plane1, 0, 7 - y), kThresholdRowX0[y] > 32);
    // Row 7 of the image is the bottom row, matrix row 0. The thresholds 48, 60, 51 and 63 put
    // dots at x 1, 3, 5 and 7.
    for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(Dot(*image, image->plane1, x, 7), kThresholdColumnY0[x] > 32);
  }
}

TEST(ConvertTwoColourTest, IndexedImageGivesABlackAndASecondColourPlane) {
  BmpShape shape;
  shape.width = 3;
  shape.height = 1;
  shape.bitCount = 8;
  shape.palette = {Rgb{0xFF, 0xFF, 0xFF}, Rgb{0, 0, 0}, Rgb{0xFF, 0, 0}};
  shape.pixel = [](std::int32_t x, std::int32_t) { return x; };  // white, black, red
  ConvertedBitmap converted;
  ASSERT_EQ(CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 0, true, converted), CBitmapConverter::kOk);
  ASSERT_TRUE(converted.plane2.has_value());
  const auto image = Aligned(converted, true);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->HasSecondPlane());
  // The highest bit is the leftmost dot. Black at x 1 gives 0x40 in the first plane, red at x 2
  // gives 0x20 in the second, and neither dot appears in both.
  EXPECT_EQ(image->plane1, (std::vector<std::uint8_t>{0x40}));
  EXPECT_EQ(image->plane2, (std::vector<std::uint8_t>{0x20}));
}

TEST(ConvertTwoColourTest, DepthDecidesWhetherTwoPlanesCanBeMade) {
  for (const std::int32_t bits : {1, 4, 24}) {
    BmpShape shape;
    shape.width = 4;
    shape.height = 2;
    shape.bitCount = bits;
    ConvertedBitmap converted;
    const int result = CBitmapConverter().LoadBitmapMemory(MakeBmp(shape), 0, true, converted);
    // Asking for two colours is an error at 24 bits, while a 1-bit image converts but yields a
    // single plane.
    if (bits == 24) {
      EXPECT_EQ(result, CBitmapConverter::kBadFormat);
      continue;
    }
    ASSERT_EQ(result, CBitmapConverter::kOk) << bits;
    EXPECT_EQ(converted.plane2.has_value(), bits == 4) << bits;
  }
}

TEST(LoadBitmapFileTest, OpensReadsAndRefuses) {
  // TempDir ends with a path separator, so file names can be appended directly.
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "rz_bitmap_good.bmp";
  const std::string wrong = dir + "rz_bitmap_wrong.bmp";
  BmpShape shape;
  shape.width = 9;
  shape.height = 2;
  const auto bytes = MakeBmp(shape);
  // The stream is a temporary, destroyed at the end of the statement; this flushes and closes the
  // file before the converter opens it.
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto text = bytes;
  // Spoils the second signature byte and leaves the rest intact, so the refusal can be told apart
  // from the missing file, which has its own result.
  text[1] = 'A';
  std::ofstream(wrong, std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size()));

  ConvertedBitmap converted;
  const CBitmapConverter converter;
  EXPECT_EQ(converter.LoadBitmapFile(good, 0, false, converted), CBitmapConverter::kOk);
  EXPECT_EQ(converted.width, 9);
  EXPECT_EQ(converter.LoadBitmapFile(wrong, 0, false, converted), CBitmapConverter::kBadFormat);
  EXPECT_EQ(converter.LoadBitmapFile(dir + "rz_bitmap_missing.bmp", 0, false, converted),
            CBitmapConverter::kCannotOpen);
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this clean-up.
  std::remove(good.c_str());
  std::remove(wrong.c_str());
}

}  // namespace
}  // namespace rz::opos
