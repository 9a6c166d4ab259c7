#include <gtest/gtest.h>

#include "raster.h"
#include "test_support.h"

namespace rz::cmnd {
namespace {

using testing::Bytes;
using testing::Cat;

// Collects encoder output.
class VectorWriter : public ByteWriter {
 public:
  bool Put(std::span<const uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return true;
  }
  Bytes bytes;
};

// A white band of `width` pixels and `rows` rows, 1 bit or 24 bits per pixel.
struct TestBand {
  TestBand(int32_t width, int32_t rows, bool twoColour = false)
      : stride(twoColour ? ((width * 3 + 3) / 4) * 4 : ((width + 31) / 32) * 4),
        bits(static_cast<size_t>(stride) * rows, 0xFF) {
    view.stride = stride;
    view.width = width;
    view.rows = rows;
    view.twoColour = twoColour;
    view.bits = bits.data();
  }
  void Ink(int32_t row, int32_t from, int32_t to) {  // 1 bit: black pixels from..to
    for (int32_t c = from; c <= to; ++c) bits[row * stride + c / 8] &= ~(0x80 >> (c % 8));
  }
  void Colour(int32_t row, int32_t c, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = &bits[row * stride + 3 * c];
    p[0] = b, p[1] = g, p[2] = r;
  }
  Bytes Encode(int32_t rangeMode = 1, DitherMatrix dither = ChooseDither(260)) {
    VectorWriter out;
    BandEncoder encoder(out, dither);
    view.bits = bits.data();
    EXPECT_TRUE(encoder.SendBand(view, rangeMode));
    return out.bytes;
  }
  int32_t stride;
  Bytes bits;
  BandView view;
};

TEST(Raster, BlankRowsBecomeFeeds) {
  EXPECT_EQ(TestBand(576, 100).Encode(), (Bytes{0x1B, 0x4A, 0x64}));
  EXPECT_EQ(TestBand(576, 600).Encode(),
            (Bytes{0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0x5A}));
  EXPECT_EQ(TestBand(576, 0).Encode(), Bytes{});
}

TEST(Raster, InkedRunSplitsIntoBlocksOf48Rows) {
  TestBand band(576, 100);
  for (int r = 0; r < 100; ++r) band.Ink(r, 0, 7);
  const Bytes out = band.Encode();
  // Each block: GS e v 0 2 r (ink ends at dot 7, so the right edge is dot 8: two bytes).
  std::vector<int> rowsPerBlock;
  for (size_t at = 0; at < out.size();) {
    ASSERT_EQ(Bytes(out.begin() + at, out.begin() + at + 3), (Bytes{0x1D, 0x65, 0x76}));
    EXPECT_EQ(out[at + 3], 0);
    EXPECT_EQ(out[at + 4], 2);
    rowsPerBlock.push_back(out[at + 5]);
    EXPECT_EQ(out[at + 6], 0xFF);
    EXPECT_EQ(out[at + 7], 0x00);
    at += 6 + 2 * out[at + 5];
  }
  EXPECT_EQ(rowsPerBlock, (std::vector<int>{48, 48, 4}));
}

TEST(Raster, InkBeyondOffset71StartsAtDot568) {
  TestBand band(640, 1);
  band.Ink(0, 600, 610);
  const Bytes out = band.Encode();
  ASSERT_EQ(out.size(), 6u + 7u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0x1D, 0x65, 0x76, 71, 7, 1}));
  // Dots 568..616: ink at 600..610 is bits of bytes 4 (600..607) and 5 (608..610).
  EXPECT_EQ(Bytes(out.begin() + 6, out.end()), (Bytes{0, 0, 0, 0, 0xFF, 0x07, 0}));
}

TEST(Raster, FullWidthRowsSendEveryByte) {
  TestBand band(576, 2);
  band.Ink(0, 0, 575);
  band.Ink(1, 0, 0);
  band.Ink(1, 575, 575);
  const Bytes out = band.Encode();
  ASSERT_EQ(out.size(), 6u + 2 * 72u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0x1D, 0x65, 0x76, 0, 72, 2}));
  EXPECT_EQ(out[6], 0xFF);
  EXPECT_EQ(out[6 + 71], 0xFF);
  EXPECT_EQ(out[6 + 72], 0x01) << "first dot is the low bit";
  EXPECT_EQ(out[6 + 72 + 71], 0x80);
}

TEST(Raster, BlankAndInkedRunsAlternate) {
  TestBand band(576, 5);
  band.Ink(2, 9, 9);
  // Ink at dot 9: byte 1 inked, so dots 8..16 go out in two bytes.
  EXPECT_EQ(band.Encode(),
            (Bytes{0x1B, 0x4A, 2, 0x1D, 0x65, 0x76, 1, 2, 1, 0x02, 0x00, 0x1B, 0x4A, 2}));
}

TEST(Raster, FlaggedRangeSwitchesRangeModeAroundItsRows) {
  TestBand band(576, 6);
  for (int r = 0; r < 6; ++r) band.Ink(r, 0, 0);
  RowRange ranges[kRowRanges] = {};
  ranges[0].marker = 1;
  ranges[0].firstRow = 2;
  ranges[0].rowCount = 2;
  ranges[0].flag = 1;
  ranges[1].marker = 0;  // unused entries are ignored whatever they say
  ranges[1].firstRow = 0;
  ranges[1].rowCount = 6;
  ranges[1].flag = 1;
  band.view.ranges = ranges;
  const Bytes raster2 = {0x1D, 0x65, 0x76, 0, 2, 2, 0x01, 0, 0x01, 0};
  const Bytes raster4 = {0x1D, 0x65, 0x76, 0, 2, 4, 0x01, 0, 0x01, 0, 0x01, 0, 0x01, 0};
  const Bytes on = {0x1D, 0x65, 0x68, 1, 0}, off = {0x1D, 0x65, 0x68, 0, 0};
  EXPECT_EQ(band.Encode(), Cat({raster2, on, raster2, off, raster2}));
  ranges[0].rowCount = 4;  // flagged to the end of the band: switched off after it
  EXPECT_EQ(band.Encode(), Cat({raster2, on, raster4, off}));
  EXPECT_EQ(band.Encode(kRangeModeOn), Cat({off, raster2, on, raster4, off}));
}

TEST(Raster, TwoColourBlackPrintsInBothPlanes) {
  TestBand band(16, 1, true);
  band.Colour(0, 0, 0, 0, 0);  // black: d = 255, both levels 255
  const Bytes out = band.Encode();
  // 1D 65 76 FF sL sH, plane 1 record, plane 2 record, FF.
  const Bytes plane1 = {0x02, 0, 1, 1, 0x01}, plane2 = {0x82, 0, 1, 1, 0x01};
  const size_t s = plane1.size() + plane2.size() + 1;
  EXPECT_EQ(out, Cat({{0x1D, 0x65, 0x76, 0xFF, static_cast<uint8_t>(s), 0}, plane1, plane2, {0xFF}}));
}

TEST(Raster, TwoColourMidGreyOnlyInPlane2) {
  // d = 176: plane 1 level 0 (never printed), plane 2 level 255 (always printed).
  TestBand band(8, 2, true);
  for (int c = 0; c < 8; ++c) band.Colour(1, c, 79, 79, 79);  // 255 - (16*79 >> 4) = 176
  const Bytes plane1 = {0x02, 0, 1, 1, 0x00}, plane2 = {0x82, 0, 1, 1, 0xFF};
  EXPECT_EQ(band.Encode(), Cat({{0x1B, 0x4A, 1, 0x1D, 0x65, 0x76, 0xFF, 11, 0}, plane1, plane2,
                                {0xFF}}));
  // Within a plane, blank rows are one record per run.
  VectorWriter out;
  const DitherMatrix dither = ChooseDither(260);
  BandEncoder encoder(out, dither);
  EXPECT_EQ(encoder.EncodeTwoColourPlane(band.view, 0, 2, 2, false), 7u);
  EXPECT_TRUE(out.bytes.empty()) << "counting writes nothing";
  encoder.EncodeTwoColourPlane(band.view, 0, 2, 2, true);
  EXPECT_EQ(out.bytes, (Bytes{0x81, 1, 0x82, 0, 1, 1, 0xFF}));
}

TEST(Raster, TwoColourDitherFollowsTheMatrix) {
  // A light grey gives plane 2 a level whose threshold prints only the matrix cells below it.
  TestBand band(8, 1, true);
  for (int c = 0; c < 8; ++c) band.Colour(0, c, 200, 200, 200);  // d = 55, level 79
  const DitherMatrix m = ChooseDither(258);
  const int threshold = static_cast<int>(79 * 16 / 255.0 + 0.5);  // 5
  uint8_t expected = 0;
  for (int c = 0; c < 8; ++c) {
    if (m.At(0, c) < threshold) expected |= 1 << c;
  }
  const Bytes out = band.Encode(1, m);
  EXPECT_EQ(out[out.size() - 2], expected);
}

TEST(Raster, BoundsOfInkedRows) {
  TestBand band(64, 4);
  band.Ink(1, 20, 22);
  band.Ink(2, 9, 9);
  const InkBox box = FindBandBounds(band.view, 0, 4);
  EXPECT_FALSE(box.empty);
  EXPECT_EQ(box.left, 8);
  EXPECT_EQ(box.right, 23);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.bottom, 2);
  EXPECT_TRUE(FindBandBounds(band.view, 3, 1).empty);
}

}  // namespace
}  // namespace rz::cmnd
