/*
 * Pins the exact printer bytes, codes and numbers of the items that the builders add to a
 * CPrintData block. The fixture starts each test with a block holding one text item, the builders
 * add to it, and the tests read the newest item back. Throughout, the block's total has to equal
 * the summed lengths of its items. Image tests start from small rasters with distinct bytes, so a
 * swapped or missing plane shows up in the comparison.
 */
#include "opos/translate/item_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::Bytes;
using testing::Items;
using testing::ItemView;

class ItemBuilders : public ::testing::Test {
 protected:
  ItemBuilders() : block(2, nullptr, nullptr) {
    // The total is set by hand to the one byte of this item, so the later sum checks start from a
    // block that agrees with itself. The item also shows whether a builder adds before or after
    // existing content.
    block.Append(kItemText, {'x'});
    block.total = 1;
  }

  // The bytes of the newest item; the total must have grown by exactly their length.
  Bytes Last() const { return block.items.back().data; }
  void ExpectTotal() const { EXPECT_EQ(block.total, testing::SumOfLengths(block)); }

  CPrintData block;
};

TEST_F(ItemBuilders, CommandItems) {
  // The lambdas capture nothing and so convert to plain function pointers, which lets builders
  // with different arguments share one table.
  const struct {
    void (*build)(CPrintData&);
    std::int32_t code;
    Bytes bytes;
  } cases[] = {
      {[](CPrintData& b) { AddInitializeCommand(b, true); }, 406, {0x1B, 0x40}},
      {[](CPrintData& b) { AddInitializeCommand(b, false); }, 406, {0x1B, 0x40, 0x1C, 0x43, 0x00, 0x1C, 0x2E}},
      {[](CPrintData& b) { AddInitCommandUsb(b); }, 406, {0x1B, 0x40, 0x1D, 0x61, 0xCF}},
      {[](CPrintData& b) { AddPageEndFeed(b, 30); }, 161, {0x0C, 0x1B, 0x33, 60}},
      {[](CPrintData& b) { AddPageEndFeed(b, 200); }, 161, {0x0C, 0x1B, 0x33, 0xFF}},
      {[](CPrintData& b) { AddPageEndFeedAlt(b, 30); }, 156, {0x0C, 0x1B, 0x33, 60}},
      {[](CPrintData& b) { AddNvGraphicsDelete(b, 21); }, 407, {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, 'L', '1'}},
      {[](CPrintData& b) { AddNvGraphicsDelete(b, 5); }, 407, {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, 0x20, 0x25}},
      {[](CPrintData& b) { AddNvCapacityQuery(b); }, 408, {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x03}},
      {[](CPrintData& b) { AddFirmwareFileItem(b, "C:\\fw\\RZ240.hx1"); }, 502, testing::ToBytes("C:\\fw\\RZ240.hx1")},
      {[](CPrintData& b) { AddMarkFeed(b, 1); }, 701, {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x41, 0x30}},
      {[](CPrintData& b) { AddMarkFeed(b, 2); }, 701, {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x42, 0x30}},
      {[](CPrintData& b) { AddMarkFeed(b, 4); }, 701, {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x32}},
      {[](CPrintData& b) { AddMarkFeed(b, 8); }, 701, {0x1C, 0x28, 0x4C, 0x02, 0x00, 0x43, 0x31}},
      {[](CPrintData& b) { AddMarkFeed(b, 3); }, 701, {}},
  };
  // The block is not reset between cases, so the total is checked while it grows over all of them.
  // The page-end feed doubles its argument and caps it at one byte: 30 gives 60, while 200 would
  // give 400 and becomes 0xFF. An unlisted mark such as 3 still adds an item, with no bytes.
  for (const auto& c : cases) {
    c.build(block);
    EXPECT_EQ(block.items.back().code, c.code);
    EXPECT_EQ(Last(), c.bytes) << c.code;
    ExpectTotal();
  }
  EXPECT_EQ(block.items.back().number, -1);
  // The text item is still in front, so these builders append.
  EXPECT_EQ(block.items.front().code, kItemText);
}

// Order matters here. The raw data goes to the end with a 403 item carrying the 2 in front of the
// text, the upside-down item goes to the end, and the rotation pair goes before everything,
// including the 403.
TEST_F(ItemBuilders, FirstAndLastItems) {
  AddRawData(block, 2, {1, 2, 3});
  AddUpsideDownItem(block, true);
  AddRotateBeginItems(block, 1);
  EXPECT_EQ(Items(block),
            (std::vector<ItemView>{
                {609, 0, ""}, {154, 0, ""}, {403, 2, ""}, {101, -1, "x"}, {501, -1, "\x01\x02\x03"}, {153, 1, ""}}));
  ExpectTotal();
  AddRotateBeginItems(block, 0);
  AddUpsideDownItem(block, false);
  // The second rotation pair was again put at the front, so its direction item is at index 1 and
  // the first pair has moved back.
  EXPECT_EQ(block.items[1].code, kItemRotateBeginRight);
  EXPECT_EQ(block.items.back().number, 0);
}

// Numbers 1 to 20 use 0x20 as first code and 0x20 plus the number as second, so 20 gives 0x34.
// From 21 on the codes are printable characters, beginning with L1.
TEST(NvKeyCodes, ImageNumbers) {
  std::uint8_t kc1 = 0;
  std::uint8_t kc2 = 0;
  NvKeyCodes(21, kc1, kc2);
  EXPECT_EQ((Bytes{kc1, kc2}), (Bytes{'L', '1'}));
  NvKeyCodes(1, kc1, kc2);
  EXPECT_EQ((Bytes{kc1, kc2}), (Bytes{0x20, 0x21}));
  NvKeyCodes(20, kc1, kc2);
  EXPECT_EQ((Bytes{kc1, kc2}), (Bytes{0x20, 0x34}));
}

// A 16 x 2 image: two rows of two bytes.
RasterImage SmallImage(bool twoPlanes, std::int32_t position = -1) {
  RasterImage image;
  image.rows = 2;
  // 12 dots need two bytes per row, so the commands announce 16 dots, and a plane has 2 x 2 = 4
  // bytes.
  image.width = 12;
  image.planeBytes = 4;
  image.plane1 = {0x11, 0x12, 0x13, 0x14};
  if (twoPlanes) image.plane2 = {0x21, 0x22, 0x23, 0x24};
  // Negative values choose an alignment: -1, -2 and -3 become 0, 1 and 2 in ESC a. Other values,
  // such as 300, are a distance in dots.
  image.position = position;
  return image;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The length 14 counts what follows the four length bytes: 10 parameter bytes and 4 bytes of
// image. A change to the plane size has to change it too.
const Bytes kPlane1Buffer = {0x1D, 0x38, 0x4C, 14, 0, 0, 0,    0x30, 0x70, 0x30, 1,
                             1,    0x31, 16,   0,  2, 0, 0x11, 0x12, 0x13, 0x14};
const Bytes kPrintBuffer = {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32};

// The planes are stored first, then the position is set, and a single print command puts out what
// was stored. With two planes both must be stored before that command.
TEST_F(ItemBuilders, GraphicsImageNormalPlacement) {
  RasterPlacement placement;
  placement.recLetterQuality = 1;
  AddGraphicsImage(block, SmallImage(false, -2), placement);
  EXPECT_EQ(Last(), Concat({kPlane1Buffer, {0x1B, 0x61, 1}, kPrintBuffer}));
  EXPECT_EQ(block.items.back().code, kItemRasterImage);
  ExpectTotal();

  placement.recLetterQuality = 0;
  AddGraphicsImage(block, SmallImage(true, 300), placement);
  Bytes plane1 = kPlane1Buffer;
  // Quality 0 sets both scale bytes to 2, which sit at index 10 and 11 of the store command.
  plane1[10] = plane1[11] = 2;
  const Bytes plane2 = {0x1D, 0x38, 0x4C, 14, 0, 0, 0,    0x30, 0x70, 0x30, 2,
                        2,    0x32, 16,   0,  2, 0, 0x21, 0x22, 0x23, 0x24};
  // 300 is 0x012C and is sent low byte first, after alignment 0.
  EXPECT_EQ(Last(), Concat({plane1, plane2, {0x1B, 0x61, 0, 0x1B, 0x5C, 0x2C, 0x01}, kPrintBuffer}));
  ExpectTotal();
}

// This command carries one plane: for the two-plane image only the bytes of plane1 are sent. The
// width is given in bytes, 2, not in dots, and quality 0 turns the mode byte from 0 to 3.
TEST_F(ItemBuilders, RasterBitImageNormalPlacement) {
  RasterPlacement placement;
  placement.recLetterQuality = 1;
  AddRasterBitImage(block, SmallImage(false, -3), placement);
  EXPECT_EQ(Last(), (Bytes{0x1B, 0x61, 2, 0x1D, 0x76, 0x30, 0, 2, 0, 2, 0, 0x11, 0x12, 0x13, 0x14}));
  placement.recLetterQuality = 0;
  AddRasterBitImage(block, SmallImage(true, -1), placement);
  EXPECT_EQ(Last(), (Bytes{0x1B, 0x61, 0, 0x1D, 0x76, 0x30, 3, 2, 0, 2, 0, 0x11, 0x12, 0x13, 0x14}));
  ExpectTotal();
}

// The printer reads as many bytes as the header announces, so a shorter plane has to be filled
// with zeros, or following commands would be taken as image data.
TEST_F(ItemBuilders, ShortPlanesArePaddedToTheAnnouncedSize) {
  RasterImage image = SmallImage(false);
  image.plane1.resize(1);
  RasterPlacement placement;
  AddRasterBitImage(block, image, placement);
  const Bytes padded = Last();
  EXPECT_EQ(Bytes(padded.end() - 4, padded.end()), (Bytes{0x11, 0, 0, 0}));
  // Without rows both sizes are announced as 0, and the byte still in plane1 is not sent.
  image.rows = 0;
  AddRasterBitImage(block, image, placement);
  EXPECT_EQ(Last(), (Bytes{0x1B, 0x61, 0, 0x1D, 0x76, 0x30, 0, 0, 0, 0, 0}));
}

// An image of `rows` rows of one byte.
RasterImage TallImage(std::int32_t rows) {
  RasterImage image;
  image.rows = rows;
  image.width = 8;
  image.planeBytes = rows;
  image.plane1.assign(static_cast<std::size_t>(rows), 0xFF);
  return image;
}

// A sideways image is surrounded by ESC J feeds. The lead feed is 21 less than the length: 100
// gives 79, and 600 rows are limited to the line width, 576 - 21 = 555. ESC J takes one byte, so
// 555 is sent as 255 + 255 + 45. An image shorter than the line spacing gets the rest as a
// trailing feed: 10 rows with spacing 30 feed 20 more, and the item's reserved value is then 30.
TEST_F(ItemBuilders, SidewaysPlacement) {
  const struct {
    std::int32_t rows, quality, lineWidth, lineSpacing;
    bool flipped;
    Bytes lead;
    std::int32_t number, fifth;
    Bytes trail;
  } cases[] = {
      // r = 100, f = 79, no trailing feed.
      {100, 1, 576, 30, false, {0x1B, 0x4A, 79}, 8, 100, {}},
      // draft doubles the length and the number: r = 200, f = 179.
      {100, 0, 576, 30, false, {0x1B, 0x4A, 179}, 16, 200, {}},
      // taller than the line: r = 575, f = 555 in 255-steps.
      {600, 1, 576, 30, false, {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 45}, 8, 575, {}},
      // the 180-degree bitmap flag feeds r.
      {100, 1, 576, 30, true, {0x1B, 0x4A, 100}, 8, 100, {}},
      // shorter than 21 rows: no lead feed; the spacing feed follows.
      {10, 1, 576, 30, false, {}, 8, 30, {0x1B, 0x4A, 20}},
      {21, 1, 576, 30, false, {0x1B, 0x4A, 0}, 8, 30, {0x1B, 0x4A, 9}},
  };
  for (const auto& c : cases) {
    RasterPlacement placement;
    placement.sideways = true;
    placement.recLetterQuality = c.quality;
    placement.recLineWidth = c.lineWidth;
    placement.recLineSpacing = c.lineSpacing;
    placement.upsideDownBitmap = c.flipped;
    const RasterImage image = TallImage(c.rows);
    AddRasterBitImage(block, image, placement);
    const CPrintToken& item = block.items.back();
    EXPECT_EQ(item.number, c.number) << c.rows;
    EXPECT_EQ(item.reserved, c.fifth) << c.rows;
    // The expected header is built from the case: one byte per row, and the row count low byte
    // first, so 600 becomes 0x58, 0x02.
    Bytes body = {0x1D,
                  0x76,
                  0x30,
                  static_cast<std::uint8_t>(c.quality ? 0 : 3),
                  1,
                  0,
                  static_cast<std::uint8_t>(c.rows & 0xFF),
                  static_cast<std::uint8_t>(c.rows >> 8)};
    body.insert(body.end(), image.plane1.begin(), image.plane1.end());
    EXPECT_EQ(item.data, Concat({c.lead, body, c.trail})) << c.rows;
    ExpectTotal();
  }
  // The graphics-buffer form: no alignment, steps 1, 2 and 5; number 8 x row bytes.
  RasterPlacement placement;
  placement.sideways = true;
  placement.recLineWidth = 576;
  placement.recLineSpacing = 30;
  AddGraphicsImage(block, SmallImage(false, -2), placement);
  // The image has 2 rows, so 30 - 2 = 28 remains to be fed, and two bytes per row give the number
  // 8 x 2 = 16.
  EXPECT_EQ(Last(), Concat({kPlane1Buffer, kPrintBuffer, {0x1B, 0x4A, 28}}));
  EXPECT_EQ(block.items.back().number, 16);
  EXPECT_EQ(block.items.back().reserved, 30);
}

// The length is 10 parameter bytes plus, for each plane, one plane code and its 4 bytes: 15 for
// one plane and 20 for two. The two bytes before the plane count are the key codes that NvKeyCodes
// gives for the image number.
TEST_F(ItemBuilders, NvGraphicsDefine) {
  AddNvGraphicsDefine(block, SmallImage(false), 3);
  EXPECT_EQ(Last(), (Bytes{0x1D, 0x38, 0x4C, 15, 0, 0, 0,    0x30, 0x43, 0x30, 0x20,
                           0x23, 1,    16,   0,  2, 0, 0x31, 0x11, 0x12, 0x13, 0x14}));
  AddNvGraphicsDefine(block, SmallImage(true), 21);
  EXPECT_EQ(Last(), (Bytes{0x1D, 0x38, 0x4C, 20,   0,    0,    0,    0x30, 0x43, 0x30, 'L',  '1',  2,   16,
                           0,    2,    0,    0x31, 0x11, 0x12, 0x13, 0x14, 0x32, 0x21, 0x22, 0x23, 0x24}));
  EXPECT_EQ(block.items.back().code, kItemNvGraphicsDefine);
  ExpectTotal();
}

}  // namespace
}  // namespace rz::opos
