/*
 * Builds bitmaps in memory, turns them into define commands for the printer and checks bytes,
 * sizes and result codes. MeasureNvPicture reports a size and BuildNvDefineCommand fills a byte
 * vector; where a test runs both on one file, it expects the same code from them. Tests for
 * refused or extreme input start from a valid bitmap and overwrite header fields in place, so that
 * a single property decides the outcome.
 */
#include "nv_define.h"

#include <gtest/gtest.h>

#include "opos/translate/tests/test_bmp.h"

namespace rz::utility {
namespace {

using opos::Rgb;
using opos::testing::BmpShape;
using opos::testing::MakeBmp;
using opos::testing::PutLe16;
using opos::testing::PutLe32;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kRed{0xFF, 0, 0};

// Makes a picture in which each pixel has the same colour index. With the default palette, index 0
// is black and prints every dot, while 1 is white and prints none.
std::vector<uint8_t> Plain(int32_t width, int32_t height, int bitCount, int index, std::vector<Rgb> palette = {kBlack, kWhite}) {
  BmpShape shape;
  shape.width = width;
  shape.height = height;
  shape.bitCount = bitCount;
  shape.palette = std::move(palette);
  shape.pixel = [index](int32_t, int32_t) { return index; };
  return MakeBmp(shape);
}

constexpr size_t kHead = 17;  // GS 8 L up to the first colour byte

TEST(NvDefineTest, HundredByFiftyOneColourPictureGivesTheDocumentedFigures) {
  const auto file = Plain(100, 50, 1, 0);
  uint32_t size = 0;
  ASSERT_EQ(MeasureNvPicture(file, false, size), 0);
  // A row of 100 dots needs 13 bytes, so 50 rows take 650, and the measured size adds 24 to that.
  EXPECT_EQ(size, 674u);
  Bytes command;
  ASSERT_EQ(BuildNvDefineCommand(file, 0x2120, false, false, command), 0);
  // The command is shorter than the measured size: 17 head bytes, one colour byte and 650 bytes of
  // dots.
  ASSERT_EQ(command.size(), 668u);
  // Bytes 3 to 6 hold the length of what follows them, low byte first: 668 - 7 = 661 = 0x0295. The
  // key 0x2120 is also sent low byte first, as 0x20 0x21, and the width is stated as the padded
  // 104 dots, not 100.
  const Bytes head{0x1D, 0x38, 0x4C, 0x95, 0x02, 0x00, 0x00, 0x30, 0x43, 0x30, 0x20, 0x21, 0x01, 104, 0, 50, 0, 0x31};
  EXPECT_EQ(Bytes(command.begin(), command.begin() + 18), head);
  for (size_t row = 0; row < 50; ++row) {
    const uint8_t* bytes = command.data() + 18 + row * 13;
    for (size_t i = 0; i < 12; ++i) ASSERT_EQ(bytes[i], 0xFF) << row;
    ASSERT_EQ(bytes[12], 0xF0) << row;  // the 4 dots beyond the width stay clear
  }
}

TEST(NvDefineTest, TenDotRowsTakeTwoBytesWithTheRestClear) {
  Bytes command;
  ASSERT_EQ(BuildNvDefineCommand(Plain(10, 3, 24, 0), 0x2020, false, false, command), 0);
  ASSERT_EQ(command.size(), kHead + 1 + 6);
  EXPECT_EQ(command[13], 16);
  EXPECT_EQ(command[14], 0);
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(command[18 + 2 * row], 0xFF);
    // Dots 9 and 10 are the top two bits of the second byte, hence 0xC0. The stated width of 16
    // covers the six padding bits.
    EXPECT_EQ(command[19 + 2 * row], 0xC0);
  }
}

TEST(NvDefineTest, AllWhiteGivesEmptyPlanesAndErrorAutoPutsItsPrefixFirst) {
  Bytes plain, prefixed;
  const auto file = Plain(16, 4, 8, 1);
  ASSERT_EQ(BuildNvDefineCommand(file, 0x2020, false, false, plain), 0);
  ASSERT_EQ(BuildNvDefineCommand(file, 0x2020, false, true, prefixed), 0);
  // White sets no dots, but the plane is still sent: 16 dots × 4 rows make 2 × 4 zero bytes.
  EXPECT_EQ(Bytes(plain.begin() + 18, plain.end()), Bytes(8, 0));
  ASSERT_EQ(prefixed.size(), plain.size() + 5);
  EXPECT_EQ(Bytes(prefixed.begin(), prefixed.begin() + 5), (Bytes{0x1D, 0x65, 0x75, 0x45, 0x00}));
  // Behind the prefix the command is unchanged, so its length field does not count those five
  // bytes.
  EXPECT_EQ(Bytes(prefixed.begin() + 5, prefixed.end()), plain);
}

// Grey level 32 by ordered dither: a dot where the threshold of [x mod 8][y mod 8] is above
// 32, y counted from the bottom row (rows 1 and 9 from the bottom differ from the others).
TEST(NvDefineTest, GreyIsDitheredWithRowsCountedFromTheBottom) {
  Bytes command;
  ASSERT_EQ(BuildNvDefineCommand(Plain(8, 10, 8, 0, {{0x80, 0x80, 0x80}}), 0x2020, false, false, command), 0);
  // Of ten rows, the first sent is row 9 from the bottom and the ninth sent is row 1. Both are 1
  // mod 8, which is why 0x2A appears twice, eight rows apart. Counting from the top would move it.
  const Bytes topRowFirst{0x2A, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0x2A, 0x55};
  EXPECT_EQ(Bytes(command.begin() + 18, command.end()), topRowFirst);
}

TEST(NvDefineTest, TwoColoursSplitWhiteBlackAndOtherColours) {
  BmpShape shape;
  shape.width = 3;
  shape.height = 1;
  shape.bitCount = 8;
  shape.palette = {kWhite, kBlack, kRed};
  shape.pixel = [](int32_t x, int32_t) { return x; };
  const auto file = MakeBmp(shape);
  uint32_t size = 0;
  ASSERT_EQ(MeasureNvPicture(file, true, size), 0);
  EXPECT_EQ(size, 1u * 1 * 2 + 24);
  Bytes command;
  ASSERT_EQ(BuildNvDefineCommand(file, 0x2020, true, false, command), 0);
  ASSERT_EQ(command.size(), kHead + 2 * 2u);
  EXPECT_EQ(command[6], 0);
  // The length covers the 21 bytes of the command less the first 7, which is 14.
  EXPECT_EQ(command[3], 10 + 2 * 2);
  EXPECT_EQ(command[12], 2);
  // Each plane opens with its colour byte, 0x31 or 0x32. Black at x = 1 sets 0x40 in the first
  // plane, red at x = 2 sets 0x20 in the second, and white at x = 0 sets nothing in either.
  EXPECT_EQ((Bytes{command[17], command[18], command[19], command[20]}), (Bytes{0x31, 0x40, 0x32, 0x20}));
}

struct DepthCase {
  int bitCount;
  bool twoColours;
  int result;
  uint32_t size;  // for a 16 × 2 picture
};

TEST(NvDefineTest, TwoColoursOnlyForSixteenAndTwoHundredFiftySixColours) {
  // One plane of 16 × 2 dots is 2 × 2 bytes. Asking for two colours doubles that at 4 and 8 bits,
  // still gives one plane at 1 bit, and is refused from 16 bits up.
  const DepthCase cases[] = {
      {1, true, 0, 2 * 2 + 24},  {4, true, 0, 2 * 2 * 2 + 24}, {8, true, 0, 2 * 2 * 2 + 24},
      {16, true, -51, 0},        {24, true, -51, 0},           {32, true, -51, 0},
      {16, false, 0, 2 * 2 + 24}, {24, false, 0, 2 * 2 + 24},  {32, false, 0, 2 * 2 + 24},
  };
  for (const auto& c : cases) {
    const auto file = Plain(16, 2, c.bitCount, 0);
    // Starts at 99 so that a refusal has to write 0 itself and cannot pass by leaving the variable
    // alone.
    uint32_t size = 99;
    EXPECT_EQ(MeasureNvPicture(file, c.twoColours, size), c.result) << c.bitCount << c.twoColours;
    EXPECT_EQ(size, c.size) << c.bitCount << c.twoColours;
    Bytes command;
    EXPECT_EQ(BuildNvDefineCommand(file, 0x2020, c.twoColours, false, command), c.result);
  }
}

TEST(NvDefineTest, HighColourRowsConvertLikeTheirTwentyFourBitPicture) {
  BmpShape shape;
  shape.width = 16;
  shape.height = 9;
  // In each component the low three bits repeat the top three: 0x84 is 10000 followed by 100.
  // Colours without this property could come back from a 16-bit file slightly changed and dither
  // differently.
  shape.palette = {kBlack, kWhite, {0x84, 0x42, 0xC6}};  // exact in five bits per colour
  shape.pixel = [](int32_t x, int32_t y) { return (x + y) % 3; };
  Bytes expected;
  ASSERT_EQ(BuildNvDefineCommand(MakeBmp(shape), 0x2020, false, false, expected), 0);
  for (int bitCount : {16, 32}) {
    shape.bitCount = bitCount;
    Bytes command;
    ASSERT_EQ(BuildNvDefineCommand(MakeBmp(shape), 0x2020, false, false, command), 0);
    EXPECT_EQ(command, expected) << bitCount;
  }
}

TEST(NvDefineTest, ServiceObjectParserStillRefusesHighColourRows) {
  for (int bitCount : {16, 32}) {
    const auto file = Plain(8, 1, bitCount, 0);
    opos::DibImage image;
    // Skipping 14 bytes drops the bitmap's file header, since the parser starts at the info
    // header. The same bytes are refused by default and accepted with highColourRows, so the wider
    // depths have to be asked for.
    EXPECT_EQ(opos::ParseDib(std::span(file).subspan(14), image), opos::DibStatus::kBadFormat);
    EXPECT_EQ(opos::ParseDib(std::span(file).subspan(14), image, {.highColourRows = true}), opos::DibStatus::kOk);
  }
}

TEST(NvDefineTest, SizeLimitsGiveMinusFiftyThreeWithTheSizeKept) {
  struct Case {
    int32_t width, height;
    int result;
  };
  // The largest accepted picture is 8184 × 2304 dots. The first two cases go one beyond the limit
  // in one direction each.
  for (const Case& c : {Case{8185, 1, -53}, Case{1, 2305, -53}, Case{8184, 2304, 0}}) {
    // A 1-bit picture of zero rows: the header says the size, the rows are all index 0.
    auto file = Plain(1, 1, 1, 0);
    PutLe32(file, 18, static_cast<uint32_t>(c.width));
    PutLe32(file, 22, static_cast<uint32_t>(c.height));
    // The length has to match the new header or the file would be refused as too short: 14 and 40
    // bytes of headers, 8 for two palette entries, and rows padded to 4 bytes. For a width of 8185
    // that is 8216 / 32 = 256 units, or 1024 bytes a row.
    file.resize(14 + 40 + 8 + (static_cast<size_t>(c.width) + 31) / 32 * 4 * static_cast<size_t>(c.height));
    uint32_t size = 0;
    EXPECT_EQ(MeasureNvPicture(file, false, size), c.result) << c.width;
    // Unlike a refusal with -51, which gives 0, a picture that is too large still reports its
    // size.
    EXPECT_EQ(size, NvDefineSize(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height), 1));
    if (c.result != 0) {
      Bytes command;
      EXPECT_EQ(BuildNvDefineCommand(file, 0x2020, false, false, command), c.result) << c.width;
      EXPECT_TRUE(command.empty());
    }
  }
}

// Crafted files: every one is refused with -51 and nothing is read outside the bytes.
TEST(NvDefineTest, CraftedFilesAreRefused) {
  const auto good = Plain(8, 4, 8, 0);
  using Mend = void (*)(std::vector<uint8_t>&);
  // Each case changes one thing in a copy of the valid file. The offsets are those of the bitmap
  // headers: 14 header size, 18 width, 22 height, 26 planes, 30 compression, 46 colour count. A
  // count of 256 is allowed in itself but needs a table of 1024 bytes, more than this file has.
  const std::pair<const char*, Mend> cases[] = {
      {"short file", [](std::vector<uint8_t>& f) { f.resize(13); }},
      {"no BM", [](std::vector<uint8_t>& f) { f[1] = 'A'; }},
      {"header size 13", [](std::vector<uint8_t>& f) { PutLe32(f, 14, 13); }},
      {"header size 39", [](std::vector<uint8_t>& f) { PutLe32(f, 14, 39); }},
      {"colour count 257", [](std::vector<uint8_t>& f) { PutLe32(f, 46, 257); }},
      {"colour table past the end", [](std::vector<uint8_t>& f) { PutLe32(f, 46, 256); }},
      {"rows past the end", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"height past the data", [](std::vector<uint8_t>& f) { PutLe32(f, 22, 5); }},
      {"zero width", [](std::vector<uint8_t>& f) { PutLe32(f, 18, 0); }},
      {"negative width", [](std::vector<uint8_t>& f) { PutLe32(f, 18, 0xFFFFFFF8u); }},
      {"two planes", [](std::vector<uint8_t>& f) { PutLe16(f, 26, 2); }},
      {"bit fields", [](std::vector<uint8_t>& f) { PutLe32(f, 30, 3); }},
  };
  for (const auto& [name, mend] : cases) {
    auto file = good;
    mend(file);
    // Any value but 0 would do: the check below needs to see it overwritten.
    uint32_t size = 7;
    EXPECT_EQ(MeasureNvPicture(file, false, size), -51) << name;
    EXPECT_EQ(size, 0u) << name;
    Bytes command;
    EXPECT_EQ(BuildNvDefineCommand(file, 0x2020, false, false, command), -51) << name;
  }
}

TEST(NvDefineTest, BitFieldPicturesAreRefused) {
  for (int bitCount : {16, 32}) {
    auto file = Plain(8, 2, bitCount, 0);
    // The value 3 at offset 30 announces bit fields. The twelve bytes then added at 14 + 40 = 54
    // keep the file complete, so the format is the reason for the refusal and not missing data.
    PutLe32(file, 30, 3);
    // The three masks after the header, as such files carry them.
    file.insert(file.begin() + 54, 12, 0);
    uint32_t size = 0;
    EXPECT_EQ(MeasureNvPicture(file, false, size), -51) << bitCount;
  }
}

// The file header's size field is not what the picture's end is read from.
TEST(NvDefineTest, FileSizeFieldIsNotTrusted) {
  for (uint32_t stated : {0u, 20u, 0xFFFFFFFFu}) {
    auto file = Plain(8, 4, 1, 0);
    // Offset 2 holds the stated file length. Zero, too small and far too large all give the same
    // result as the true length would.
    PutLe32(file, 2, stated);
    uint32_t size = 0;
    EXPECT_EQ(MeasureNvPicture(file, false, size), 0) << stated;
    EXPECT_EQ(size, 4u + 24);
  }
}

TEST(NvDefineTest, ConverterResultsMapToTheUtilitysCodes) {
  struct Case {
    int32_t result, width, height;
    int code;
    uint32_t size;
  };
  // A result of 0 or more is a count to which 6 is added: 662 gives 668. Dimensions beyond 8184 ×
  // 2304 turn even such a result into -53 with size 0. Negative results give size 0 with a code of
  // their own, and -1 and -300 both end up as -52.
  const Case cases[] = {
      {662, 100, 50, 0, 668},  {0, 8184, 2304, 0, 6},     {10, 8185, 8, -53, 0}, {10, 8, 2305, -53, 0},
      {-207, 0, 0, -51, 0},    {-206, 0, 0, -53, 0},      {-111, 0, 0, -52, 0},  {-106, 0, 0, -52, 0},
      {-109, 0, 0, -50, 0},    {-1, 0, 0, -52, 0},        {-300, 0, 0, -52, 0},
  };
  for (const auto& c : cases) {
    uint32_t size = 99;
    EXPECT_EQ(ConverterResultCode(c.result, c.width, c.height, size), c.code) << c.result;
    EXPECT_EQ(size, c.size) << c.result;
  }
}

}  // namespace
}  // namespace rz::utility
