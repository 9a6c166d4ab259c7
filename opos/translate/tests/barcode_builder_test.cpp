/*
 * Compares the bytes BuildBarcode produces with complete or partial expected command sequences,
 * and checks which requests it refuses. The fixture describes a station 576 dots wide; tests fill
 * a request through Linear, adjust request or station, and build. Build returns only the bytes,
 * while tests interested in refusals or the item number call BuildBarcode directly. Sizes sit on
 * exact limits, one dot or one character apart, so changing a width formula or capacity shows up
 * here.
 */
#include "opos/translate/barcode_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;
using enum BarcodeSymbology;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// GoogleTest constructs a new fixture for each test, so changes to `station` do not carry over to
// the next one.
class BuildBarcodeTest : public testing::Test {
 protected:
  BuildBarcodeTest() {
    station.maximumWidth = 576;
    station.recLineWidth = 576;
    station.recLineSpacing = 30;
  }

  // Also used for the two-dimensional symbologies; for QR codes `height` then carries the module
  // size, as in the value 4 that reaches the QR command. Alignment and rotation keep their
  // defaults until a test sets them.
  BarcodeRequest Linear(BarcodeSymbology symbology, std::string_view data, std::int32_t height, std::int32_t width,
                        BarcodeTextPosition text = BarcodeTextPosition::None) const {
    BarcodeRequest r;
    r.symbology = symbology;
    r.data = data;
    r.height = height;
    r.width = width;
    r.textPosition = text;
    return r;
  }

  Bytes Build(const BarcodeRequest& request) const {
    const auto built = BuildBarcode(request, station);
    // A refusal becomes an empty vector, so comparing with a non-empty sequence fails cleanly
    // instead of dereferencing an empty result.
    return built ? built->bytes : Bytes{};
  }

  BarcodeStation station;
};

// The QR commands for data "ABC" at module 4 and level L.
Bytes QrAbcSymbol(std::uint8_t model = 0x32, std::uint8_t level = 0x30) {
  // The settings for model, module size and level come first, then the data is stored, and the
  // last command prints it. The store command's length 0x06 is its three parameter bytes plus the
  // three data bytes.
  return Join({{0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, model, 0x00},
               {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x04},
               {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, level},
               {0x1D, 0x28, 0x6B, 0x06, 0x00, 0x31, 0x50, 0x30, 'A', 'B', 'C'},
               {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}});
}

// A twelfth digit is dropped before sending, so both inputs give length 0x0B. The symbol is 95
// modules wide: module width 4 takes 380 of the 400 dots, 5 would take 475.
TEST_F(BuildBarcodeTest, UpcASendsElevenDigitsWithOrWithoutCheckDigit) {
  const Bytes expected = Join({{0x1B, 0x61, 0x00},
                               {0x1D, 0x68, 50, 0x1D, 0x48, 0x02, 0x1D, 0x66, 0x00, 0x1D, 0x77, 0x04},
                               {0x1D, 0x6B, 0x41, 0x0B},
                               Text("01234567890")});
  EXPECT_EQ(Build(Linear(UpcA, "01234567890", 50, 400, BarcodeTextPosition::Below)), expected);
  EXPECT_EQ(Build(Linear(UpcA, "012345678905", 50, 400, BarcodeTextPosition::Below)), expected);
}

TEST_F(BuildBarcodeTest, GsKCodeAndSentDataPerSymbology) {
  struct Case {
    BarcodeSymbology symbology;
    std::string data;
    std::uint8_t m;
    std::string sent;
  };
  // The EAN rows pass a check digit that is not sent: 13 digits become 12 and 8 become 7. The
  // other rows are sent unchanged, including the "{B" that selects the Code 128 set.
  const std::vector<Case> cases = {
      {UpcE, "01220000456", 0x42, "01220000456"},  {Ean13, "4901234567894", 0x43, "490123456789"},
      {Ean8, "49012345", 0x44, "4901234"},         {Code39, "AB", 0x45, "AB"},
      {Itf, "1234", 0x46, "1234"},                 {Codabar, "A123B", 0x47, "A123B"},
      {Code93, "ab", 0x48, "ab"},                  {Code128, "{BABC", 0x49, "{BABC"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Build(Linear(c.symbology, c.data, 40, 576));
    // Guards the iterator arithmetic below, which would otherwise step before the start after a
    // refusal. The 4 stands for GS, k, the symbology code and the length byte.
    ASSERT_GE(bytes.size(), c.sent.size() + 4) << c.data;
    const Bytes tail(bytes.end() - static_cast<std::ptrdiff_t>(c.sent.size() + 4), bytes.end());
    EXPECT_EQ(tail, Join({{0x1D, 0x6B, c.m, static_cast<std::uint8_t>(c.sent.size())}, Text(c.sent)})) << c.data;
  }
}

TEST_F(BuildBarcodeTest, QrCodeAndMicroQrThroughGsParenK) {
  BarcodeRequest qr = Linear(QrCode, "ABC", 4, 200);
  qr.alignment = kBarcodeAlignCentre;
  EXPECT_EQ(Build(qr), Join({{0x1B, 0x61, 0x01}, QrAbcSymbol()}));

  // Micro QR reads its own error level; 1 becomes the byte 0x31, and the model byte changes from
  // 0x32 to 0x33.
  station.microQrErrorLevel = 1;
  BarcodeRequest micro = qr;
  micro.symbology = MicroQr;
  micro.alignment = kBarcodeAlignRight;
  EXPECT_EQ(Build(micro), Join({{0x1B, 0x61, 0x02}, QrAbcSymbol(0x33, 0x31)}));
}

TEST_F(BuildBarcodeTest, QrSymbolMustFitTheRequestedWidth) {
  // "ABC" is version 1: 21 modules.
  EXPECT_TRUE(BuildBarcode(Linear(QrCode, "ABC", 4, 84), station));
  // 21 modules of 4 dots need 84, so 83 is one dot short.
  EXPECT_FALSE(BuildBarcode(Linear(QrCode, "ABC", 4, 83), station));
  // Level H makes the same data need version 2 (25 modules).
  station.qrErrorLevel = 3;
  // Version 1 at level H holds 17 digits, so 18 is the smallest count that needs version 2, which
  // takes 25 x 4 = 100 dots.
  const std::string digits(18, '7');
  EXPECT_FALSE(BuildBarcode(Linear(QrCode, digits, 4, 99), station));
  EXPECT_TRUE(BuildBarcode(Linear(QrCode, digits, 4, 100), station));
  // 21 x 17 = 357 dots would fit into 576, so it is the module size 17 itself that is refused.
  EXPECT_FALSE(BuildBarcode(Linear(QrCode, "ABC", 17, 576), station));
}

TEST_F(BuildBarcodeTest, RefusesOverlongTwoDimensionalData) {
  // One digit more than the largest symbols hold: 7089 for QR and 35 for Micro QR. Module size 1
  // keeps the width from being the reason for the refusal.
  const std::string qr(7090, '1');
  const std::string micro(36, '1');
  EXPECT_FALSE(BuildBarcode(Linear(QrCode, qr, 1, 576), station));
  EXPECT_FALSE(BuildBarcode(Linear(MicroQr, micro, 1, 576), station));
  EXPECT_TRUE(BuildBarcode(Linear(MicroQr, micro.substr(1), 1, 576), station));
}

// PDF417 uses the same GS ( k command family as QR, with 0x30 in place of 0x31 as the symbol type.
// The store length 0x08 is three parameter bytes plus the five characters of "HELLO".
TEST_F(BuildBarcodeTest, Pdf417Parameters) {
  BarcodeRequest pdf = Linear(Pdf417, "HELLO", 200, 400);
  EXPECT_EQ(Build(pdf), Join({{0x1B, 0x61, 0x00},
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41, 4},
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42, 3},
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x43, 2},
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x44, 8},
                              {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x30, 0x31},
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x46, 0x00},
                              {0x1D, 0x28, 0x6B, 0x08, 0x00, 0x30, 0x50, 0x30},
                              Text("HELLO"),
                              {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x51, 0x30}}));
}

TEST_F(BuildBarcodeTest, ModuleWidthFallsBackToTwoWithinTheMaximumWidth) {
  // Code 128 "{BABC": 68 dots per module; nothing fits in 30 dots.
  const Bytes bytes = Build(Linear(Code128, "{BABC", 40, 30));
  const Bytes moduleTwo = {0x1D, 0x77, 0x02};
  // Searches for the module command anywhere in the output, so the test does not depend on what
  // precedes it.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), moduleTwo.begin(), moduleTwo.end()), bytes.end());
  // Module width 2 needs 2 x 68 = 136 dots, one more than this maximum, so the fallback is no
  // longer possible.
  station.maximumWidth = 135;
  EXPECT_FALSE(BuildBarcode(Linear(Code128, "{BABC", 40, 30), station));
  // UPC-A fits 100 dots with module 1 only; with text it takes module 2 when that fits.
  station.maximumWidth = 576;
  EXPECT_TRUE(BuildBarcode(Linear(UpcA, "01234567890", 40, 100, BarcodeTextPosition::Above), station));
  // Without text, module width 1 needs only 95 dots and passes. With text, module width 2 needs
  // 190 and misses the maximum by one dot.
  station.maximumWidth = 189;
  EXPECT_TRUE(BuildBarcode(Linear(UpcA, "01234567890", 40, 100), station));
  EXPECT_FALSE(BuildBarcode(Linear(UpcA, "01234567890", 40, 100, BarcodeTextPosition::Above), station));
}

TEST_F(BuildBarcodeTest, RefusalsOfDataAndSize) {
  EXPECT_FALSE(BuildBarcode(Linear(Code39, "abc", 40, 576), station));
  // 256 characters do not fit the single length byte of GS k.
  EXPECT_FALSE(BuildBarcode(Linear(Code39, std::string(256, 'A'), 40, 10000), station));
  // The height is sent as one byte as well, so 256 is too large, and 0 is refused too.
  EXPECT_FALSE(BuildBarcode(Linear(Code39, "AB", 256, 576), station));
  EXPECT_FALSE(BuildBarcode(Linear(Code39, "AB", 0, 576), station));
  BarcodeRequest badRotation = Linear(QrCode, "ABC", 4, 200);
  // A value outside the enumerators must be refused rather than treated as some default rotation.
  badRotation.rotation = static_cast<BarcodeRotation>(5);
  EXPECT_FALSE(BuildBarcode(badRotation, station));
}

TEST_F(BuildBarcodeTest, PositionAlignmentLeavesRoomForTheSymbol) {
  BarcodeRequest qr = Linear(QrCode, "ABC", 4, 200);
  // A non-negative alignment is a position in dots and is sent as a left margin. Margin and
  // upside-down mode are both reset after the symbol, so that following text is unaffected.
  qr.alignment = 100;
  qr.rotation = BarcodeRotation::Turned180;
  EXPECT_EQ(Build(qr), Join({{0x1B, 0x7B, 0x01, 0x1D, 0x4C, 100, 0x00}, QrAbcSymbol(),
                             {0x1B, 0x7B, 0x00, 0x1D, 0x4C, 0x00, 0x00}}));
  // At 492 the 84-dot symbol ends exactly at dot 576; one dot further right it no longer fits.
  qr.alignment = 576 - 84;
  EXPECT_TRUE(BuildBarcode(qr, station));
  qr.alignment = 576 - 83;
  EXPECT_FALSE(BuildBarcode(qr, station));
}

// The station prints upside down while the symbol is to stand normally, so the mode is switched
// off before the symbol and on again after it.
TEST_F(BuildBarcodeTest, UpsideDownStationTurnsBackForANormalSymbol) {
  station.turned180 = true;
  BarcodeRequest qr = Linear(QrCode, "ABC", 4, 200);
  EXPECT_EQ(Build(qr), Join({{0x1B, 0x7B, 0x00, 0x1B, 0x61, 0x00}, QrAbcSymbol(), {0x1B, 0x7B, 0x01}}));
}

TEST_F(BuildBarcodeTest, SidewaysLinearSymbolInItsOwnPageArea) {
  BarcodeRequest code39 = Linear(Code39, "AB", 60, 300);
  code39.alignment = kBarcodeAlignCentre;
  code39.rotation = BarcodeRotation::Left90;
  const Bytes symbol = {0x1D, 0x68, 60,   0x1D, 0x48, 0x00, 0x1D, 0x66, 0x00,
                        0x1D, 0x77, 0x04, 0x1D, 0x6B, 0x45, 0x02, 'A',  'B'};
  // Built directly because the item number is checked along with the bytes.
  const auto built = BuildBarcode(code39, station);
  ASSERT_TRUE(built);
  // Width 240 (module 4); page area 576 x 480; start (60 + 576) / 2 = 318.
  EXPECT_EQ(built->bytes, Join({{0x1B, 0x4C, 0x1B, 0x54, 0x01},
                                {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02, 0xE0, 0x01},
                                {0x1D, 0x24, 0x3E, 0x01},
                                symbol,
                                {0x1B, 0x4A, 30, 0x0C}}));
  // In a page area of its own the symbol reports 0; inside a rotate print it reports its width
  // instead.
  EXPECT_EQ(built->itemNumber, 0);

  code39.rotation = BarcodeRotation::Right90;
  code39.alignment = kBarcodeAlignRight;
  code39.textPosition = BarcodeTextPosition::Below;
  const Bytes right = Build(code39);
  // Text below: start 575 - 26 = 549; after it the text height, then 30 - 24.
  EXPECT_EQ(Bytes(right.begin(), right.begin() + 5), (Bytes{0x1B, 0x4C, 0x1B, 0x54, 0x03}));
  // Offset 15 skips the 5 bytes that enter page mode and set the direction and the 10 bytes of the
  // area command. 0x0225 is the start 549.
  EXPECT_EQ(Bytes(right.begin() + 15, right.begin() + 19), (Bytes{0x1D, 0x24, 0x25, 0x02}));
  EXPECT_EQ(Bytes(right.end() - 7, right.end()), (Bytes{0x1B, 0x4A, 24, 0x1B, 0x4A, 6, 0x0C}));
}

TEST_F(BuildBarcodeTest, SidewaysSymbolInsideARotatePrint) {
  // The surrounding rotate print handles the layout, so plain feeds are expected here in place of
  // a page area.
  station.insideRotatePrint = true;
  BarcodeRequest code39 = Linear(Code39, "AB", 250, 300, BarcodeTextPosition::Above);
  code39.rotation = BarcodeRotation::Right90;
  const auto linear = BuildBarcode(code39, station);
  // 250 + 26 = 276 dots split into 255 and 21.
  ASSERT_TRUE(linear);
  // Feed to the start: height 250 plus the text space 26, in steps of at most 255.
  EXPECT_EQ(Bytes(linear->bytes.begin(), linear->bytes.begin() + 6), (Bytes{0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 21}));
  EXPECT_EQ(Bytes(linear->bytes.end() - 3, linear->bytes.end()), (Bytes{0x1B, 0x4A, 30}));
  EXPECT_EQ(linear->itemNumber, 240);

  BarcodeRequest qr = Linear(QrCode, "ABC", 4, 200);
  qr.rotation = BarcodeRotation::Left90;
  const auto symbol = BuildBarcode(qr, station);
  ASSERT_TRUE(symbol);
  // A two-dimensional symbol starts at the line's beginning and is followed by a feed of its own
  // size, 21 x 4 = 84 dots, which is also its item number.
  EXPECT_EQ(symbol->bytes, Join({{0x1B, 0x24, 0x00, 0x00}, QrAbcSymbol(), {0x1B, 0x4A, 84}}));
  EXPECT_EQ(symbol->itemNumber, 84);
}

TEST_F(BuildBarcodeTest, SidewaysSymbolMustFitThePageArea) {
  // 2000 digits make version 20: 97 modules of 16 dots, 1552 dots, doubled beyond 1662.
  const std::string digits(2000, '1');
  BarcodeRequest qr = Linear(QrCode, digits, 16, 1600);
  qr.rotation = BarcodeRotation::Left90;
  // This flag is the only difference between the two calls: with it the same symbol is refused,
  // without it the symbol fits.
  station.capRec2Color = true;
  EXPECT_FALSE(BuildBarcode(qr, station));
  station.capRec2Color = false;
  EXPECT_TRUE(BuildBarcode(qr, station));
}

}  // namespace
}  // namespace rz::opos
