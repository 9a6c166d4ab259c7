/*
 * Sends print data containing bar-code escapes through TranslateInto, with the hook made by
 * MakeBarcodeEscapeHook, and compares the resulting items. The body of an escape lists symbology,
 * height, width, alignment, text position and data, and ends with "e". The fixture holds the setup
 * and an alignment variable shared by translation and hook; tests change the setup before calling
 * Translate, which makes a new hook each time.
 */
#include "opos/translate/barcode_escape_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::Items;
using testing::ItemView;
using testing::ToBytes;

// The number counts every body byte, including line ends and the final "e":
// "s108h50w400a-1t-11dABCe" is announced as 23.
std::string Escape(const std::string& body) { return "\x1b|" + std::to_string(body.size()) + "R" + body; }

// Print data with bar-code escapes, translated as the receipt station does.
class BarcodeEscapeItems : public ::testing::Test {
 protected:
  BarcodeEscapeItems() {
    setup.checks.recLineWidth = 576;
    setup.station.recLineWidth = 576;
    setup.station.recLineSpacing = 30;
    // The hook reads the same variable that TranslateInto receives, which is how an alignment
    // escape earlier in the data becomes known to it.
    setup.alignment = &alignment;
  }

  // The items after the five leading ones.
  std::vector<ItemView> Translate(const std::string& data) {
    CPrintData block(2, nullptr, nullptr);
    TranslateInto(block, ToBytes(data), 0, {}, {}, {&alignment, MakeBarcodeEscapeHook(setup)});
    // The block's running total must match its items, whatever the escapes produced.
    EXPECT_EQ(block.total, testing::SumOfLengths(block));
    const auto items = Items(block);
    return {items.begin() + 5, items.end()};
  }

  std::int32_t alignment = 0;
  BarcodeEscapeSetup setup;
};

TEST_F(BarcodeEscapeItems, QrCodeWithLineEndsPrintsAsOneSymbol) {
  static const char kQr[] =
      "\x1b\x61\x01"
      "\x1d(k\x04\x00\x31\x41\x32\x00"
      "\x1d(k\x03\x00\x31\x43\x04"
      "\x1d(k\x03\x00\x31\x45\x30"
      "\x1d(k\x07\x00\x31\x50\x30"
      "A\r\nB"
      "\x1d(k\x03\x00\x31\x51\x30";
  // The array contains zero bytes, so the length is given explicitly; - 1 leaves out the
  // terminator. The store length 0x07 is three parameter bytes plus A, CR, LF and B.
  const std::string expectedQr(kQr, sizeof(kQr) - 1);
  // The CR LF inside the body stays in the symbol data, while those before and after the escape
  // still end lines.
  EXPECT_EQ(Translate("\x1b|cAup\r\n" + Escape("s204h4w200a-2t-11dA\r\nBe") + "\r\nafter"),
            (std::vector<ItemView>{{114, -1, ""},
                                   {101, -1, "up"},
                                   {157, -1, ""},
                                   {152, 0, expectedQr},
                                   {114, -1, ""},
                                   {153, 0, ""},
                                   {157, -1, ""},
                                   {101, -1, "after"}}));
}

TEST_F(BarcodeEscapeItems, AlignmentAndUpsideDownItemsFollowTheSymbol) {
  setup.station.turned180 = true;
  const auto items = Translate("\x1b|rA" + Escape("s108h50w400a-1t-11dABCe"));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].code, kItemBarcode);
  // The right alignment set by the text before the symbol is restored, followed by the station's
  // upside-down mode.
  EXPECT_EQ(items[2], (ItemView{kItemAlignRight, -1, ""}));
  EXPECT_EQ(items[3], (ItemView{kItemUpsideDown, 1, ""}));

  // With no alignment variable to read, the item after the symbol falls back to left.
  setup.alignment = nullptr;
  EXPECT_EQ(Translate("\x1b|rA" + Escape("s108h50w400a-1t-11dABCe"))[2].code, kItemAlignLeft);
}

TEST_F(BarcodeEscapeItems, RefusedBarCodesAreConsumedAndNonBodiesStayText) {
  const struct {
    std::string body;
    std::vector<ItemView> items;
  } cases[] = {
      // Data Matrix is refused: consumed, nothing printed.
      {"s203h4w200a-1t-11dABCe", {{101, -1, "x"}, {101, -1, "y"}}},
      // A text position outside -11..-13, a zero height, a QR wider than the line.
      {"s204h4w200a-1t-5dABCe", {{101, -1, "x"}, {101, -1, "y"}}},
      {"s108h0w400a-1t-11dABCe", {{101, -1, "x"}, {101, -1, "y"}}},
      {"s204h4w900a-1t-11dABCe", {{101, -1, "x"}, {101, -1, "y"}}},
      // No final "e": not a body, the bytes are read as text.
      {"s204h4w200a-1t-11dABC", {{101, -1, "x"}, {101, -1, "s204h4w200a-1t-11dABCy"}}},
  };
  // Text around a refused symbol stays in two items. In the last case the escape prefix is
  // consumed, but the body joins the "y" as ordinary text.
  for (const auto& c : cases) EXPECT_EQ(Translate("x" + Escape(c.body) + "y"), c.items) << c.body;
}

TEST_F(BarcodeEscapeItems, PositionsAreConvertedToDots) {
  setup.checks.toDots = [](std::int32_t units) { return units * 2; };
  const auto items = Translate(Escape("s108h25w100a100t-11dABCe"));
  ASSERT_EQ(items.size(), 3u);
  // GS L with the position in dots frames the symbol.
  const std::string& bytes = items[0].data;
  // 100 units become 200 dots, 0xC8. The length 4 is needed because the expected bytes end in a
  // zero.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x1d\x4c\xc8\x00", 4));
  EXPECT_EQ(items[0].code, kItemBarcode);
  // Now the position is 1000 dots, beyond the 576-dot line, so the symbol is refused and leaves no
  // item.
  setup.checks.toDots = [](std::int32_t units) { return units * 10; };
  EXPECT_EQ(Translate(Escape("s108h25w100a100t-11dABCe")).size(), 0u);
}

}  // namespace
}  // namespace rz::opos
