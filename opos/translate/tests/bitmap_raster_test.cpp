// The raster builders: left margins and alignment codes, the fit limits, and the 180-degree
// turn, on planes made directly.
#include <gtest/gtest.h>

#include "opos/translate/bitmap_converter.h"

namespace rz::opos {
namespace {

// A plane `width` dots wide (rounded up to 8) and `height` high; black where `dark` says,
// y counted from the top row.
MonoPlane MakePlane(std::int32_t width, std::int32_t height, bool (*dark)(std::int32_t, std::int32_t)) {
  // A new plane counts as black throughout, so it is enough to set the white dots. The loop covers
  // the rounded width, so the function is also asked about the padding columns.
  MonoPlane plane((width + 7) / 8 * 8, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < plane.width; ++x) {
      // Plane rows are counted from the bottom, hence the turned y.
      if (!dark(x, y)) plane.SetWhite(x, height - 1 - y);
    }
  }
  return plane;
}

bool AllDark(std::int32_t, std::int32_t) { return true; }

// Sets the fields these tests vary and leaves the colour, turn and nv settings at their defaults.
RasterLayout Layout(std::int32_t position, std::int32_t lineWidth, std::int32_t count, std::int32_t quality) {
  RasterLayout layout;
  layout.position = position;
  layout.recLineWidth = lineWidth;
  layout.count = count;
  layout.recLetterQuality = quality;
  return layout;
}

// A quality of 0 stands for doubled printing, and the expected margin is counted in dots before
// doubling.
struct MarginCase {
  const char* name;
  std::int32_t position;
  std::int32_t quality;
  std::int32_t imageWidth;
  std::int32_t expectedMargin;
};

class RasterMarginTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(RasterMarginTest, MarginIsLaidIntoTheRows) {
  const MarginCase c = GetParam();
  const MonoPlane plane = MakePlane(c.imageWidth, 2, AllDark);
  int status = -1;
  const auto image =
      CBitmapConverter::BuildRasterData(plane, nullptr, Layout(c.position, 576, c.imageWidth, c.quality), &status);
  ASSERT_NE(image, nullptr);
  // The row length comes from the rounded plane width plus the margin, while the reported width is
  // the plain sum: 13 dots with margin 280 report 293, and a row has (16 + 280 + 7) / 8 = 37
  // bytes.
  const std::int32_t rowBytes = (plane.width + c.expectedMargin + 7) / 8;
  EXPECT_EQ(image->width, c.imageWidth + c.expectedMargin);
  EXPECT_EQ(image->planeBytes, 2 * rowBytes);
  // The position comes back as it was given, even when the margin had to be limited.
  EXPECT_EQ(image->position, c.position);
  for (std::int32_t x = 0; x < rowBytes * 8; ++x) {
    const bool dot = x >= c.expectedMargin && x < c.expectedMargin + c.imageWidth;
    EXPECT_EQ(GetRasterBit(image->plane1.data(), x), dot) << x;
  }
}

// Doubled, 200 dots take 400 of 576: right gives 176 / 2 = 88, centre half of that, and a position
// of 100 becomes 50. 300 dots would take 600, so the margin is 0. The room is measured from the
// rounded plane width: 13 dots count as 16, giving (576 - 16) / 2 = 280, and 573 count as 576,
// leaving nothing.
INSTANTIATE_TEST_SUITE_P(
    Positions, RasterMarginTest,
    ::testing::Values(MarginCase{"left", -1, 1, 200, 0}, MarginCase{"centre", -2, 1, 200, 188},
                      MarginCase{"centre_doubled", -2, 0, 200, 44}, MarginCase{"right", -3, 1, 200, 376},
                      MarginCase{"right_doubled", -3, 0, 200, 88}, MarginCase{"position", 100, 1, 200, 100},
                      MarginCase{"position_limited", 500, 1, 200, 376}, MarginCase{"position_doubled", 100, 0, 200, 50},
                      MarginCase{"position_doubled_limited", 400, 0, 200, 88},
                      MarginCase{"doubled_wider_than_paper", -3, 0, 300, 0},
                      MarginCase{"fills_the_line", -3, 1, 573, 0}, MarginCase{"unaligned_width", -2, 1, 13, 280}),
    [](const auto& info) { return std::string(info.param.name); });

// Repeats after 5 dots across, which does not divide 8, so neighbouring bytes differ and a wrong
// shift shows.
bool Scattered(std::int32_t x, std::int32_t y) { return (x * 7 + y * 3) % 5 == 0; }

// Every dot lands at its place whatever the margin's bit offset, and only `count` dots of each
// row are copied.
TEST(RasterMarginTest, ScatteredDotsKeepTheirPlacesAtEveryBitOffset) {
  const MonoPlane plane = MakePlane(37, 4, Scattered);
  // Margins 0 to 9 cover the eight bit offsets and go on into a second byte. None of them reaches
  // the limit of the 576-dot line.
  for (std::int32_t margin = 0; margin < 10; ++margin) {
    for (const std::int32_t count : {37, 30, 5}) {
      int status = -1;
      const auto image = CBitmapConverter::BuildRasterData(plane, nullptr, Layout(margin, 576, count, 1), &status);
      ASSERT_NE(image, nullptr);
      // Depends on the plane, not on count: copying 5 dots still gives rows for the full 40, with
      // the rest left empty.
      const std::int32_t rowBytes = (plane.width + margin + 7) / 8;
      for (std::int32_t y = 0; y < 4; ++y) {
        const std::uint8_t* row = image->plane1.data() + y * rowBytes;
        for (std::int32_t x = 0; x < rowBytes * 8; ++x) {
          // The margin is tested first, so the pattern is not asked about negative x.
          const bool dot = x >= margin && x < margin + count && Scattered(x - margin, y);
          ASSERT_EQ(GetRasterBit(row, x), dot) << "margin " << margin << " count " << count << " x " << x;
        }
      }
    }
  }
}

// The name gives the tested limit. Upright, count runs across the paper against the line width of
// 576, and height runs along it against 1662, or 831 in two colours. Sideways swaps the two, and
// nv sets the height limit to 2304.
struct FitCase {
  const char* name;
  std::int32_t height;
  std::int32_t count;
  bool twoColours;
  bool sideways;
  bool nv;
  bool fits;
};

class RasterFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(RasterFitTest, LimitsAcrossAndAlongThePaper) {
  const FitCase c = GetParam();
  // The plane is 8 dots wide whatever the count, so cases with count 577 or 1663 ask for more than
  // it holds and must be refused before any row is copied.
  const MonoPlane plane(8, c.height);
  RasterLayout layout = Layout(-1, 576, c.count, 1);
  // The second plane is passed as null, so the lower two-colour limit has to come from this flag.
  layout.twoColours = c.twoColours;
  layout.sideways = c.sideways;
  layout.nv = c.nv;
  int status = -1;
  const auto general = CBitmapConverter::BuildRasterData(plane, nullptr, layout, &status);
  EXPECT_EQ(general != nullptr, c.fits);
  EXPECT_EQ(status, c.fits ? 0 : CBitmapConverter::kRasterDoesNotFit);
  if (c.nv) return;
  // Reset so that the status left by the first builder cannot satisfy the check of the second.
  status = -1;
  const auto aligned = CBitmapConverter::BuildAlignedRasterData(plane, nullptr, layout, &status);
  EXPECT_EQ(aligned != nullptr, c.fits);
  EXPECT_EQ(status, c.fits ? 0 : CBitmapConverter::kRasterDoesNotFit);
}

INSTANTIATE_TEST_SUITE_P(Limits, RasterFitTest,
                         ::testing::Values(FitCase{"one_colour_1662", 1662, 8, false, false, false, true},
                                           FitCase{"one_colour_1663", 1663, 8, false, false, false, false},
                                           FitCase{"two_colour_831", 831, 8, true, false, false, true},
                                           FitCase{"two_colour_832", 832, 8, true, false, false, false},
                                           FitCase{"nv_2304", 2304, 8, false, false, true, true},
                                           FitCase{"nv_2305", 2305, 8, true, false, true, false},
                                           FitCase{"wider_than_the_line", 8, 577, false, false, false, false},
                                           FitCase{"sideways_height_is_across", 577, 8, false, true, false, false},
                                           FitCase{"sideways_count_is_along", 8, 1663, false, true, false, false},
                                           FitCase{"sideways_fits", 576, 8, true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three dots in one corner, so a turn that mirrors only rows or only columns gives different
// bytes.
bool TopLeftCorner(std::int32_t x, std::int32_t y) { return y == 0 && x < 3; }

TEST(RasterFlipTest, TurnedImageStartsWithItsBottomRowMirrored) {
  const MonoPlane plane = MakePlane(13, 3, TopLeftCorner);
  for (const bool aligned : {true, false}) {
    RasterLayout layout = Layout(-1, 576, 13, 1);
    // The turn works on the 13 copied dots, not the 16 of the plane: x 0 to 2 of the top row move
    // to 12 to 10 of the last, which is 0x38 in its second byte. Mirroring over 16 would give
    // 0x07.
    layout.flip = true;
    int status = -1;
    const auto image = aligned ? CBitmapConverter::BuildAlignedRasterData(plane, nullptr, layout, &status)
                               : CBitmapConverter::BuildRasterData(plane, nullptr, layout, &status);
    ASSERT_NE(image, nullptr);
    // The top-left corner comes out at the bottom right of the 13 copied dots.
    EXPECT_EQ(image->plane1, (std::vector<std::uint8_t>{0, 0, 0, 0, 0x00, 0x38})) << "aligned " << aligned;
  }
}

TEST(RasterFlipTest, UnturnedImageStartsWithItsTopRow) {
  const MonoPlane plane = MakePlane(13, 3, TopLeftCorner);
  int status = -1;
  const auto image = CBitmapConverter::BuildAlignedRasterData(plane, nullptr, Layout(-1, 576, 13, 1), &status);
  ASSERT_NE(image, nullptr);
  // Two bytes per row, top row first: the three corner dots are the high bits of the first byte,
  // 0xE0.
  EXPECT_EQ(image->plane1, (std::vector<std::uint8_t>{0xE0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace rz::opos
