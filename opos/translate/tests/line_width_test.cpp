/*
 * Checks the width in dots that MeasureLineWidth finds for rotated sections and writes into their
 * framing items. Measure wraps the given items in a begin and an end item, runs the function and
 * returns the stored number. Font, scale and mode items set the state for the text after them, so
 * their order in a case matters. The character cases vary the code page, the Japanese setting and
 * the spacing.
 */
#include "opos/translate/line_width.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

// Stands in for a print item with just the members measured here; MeasureLineWidth takes any
// element type that has them.
struct Item {
  std::int32_t code;
  std::int32_t number = -1;
  std::vector<std::uint8_t> data = {};
};

Item TextItem(std::string_view text, std::int32_t code = kItemText) {
  return Item{code, -1, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// A rotated section around `inner`; answers the width stored in its framing items.
std::int32_t Measure(std::vector<Item> inner, const LineWidthSettings& settings = {}) {
  std::vector<Item> items = {{kItemRotateBeginLeft, 0}};
  items.insert(items.end(), inner.begin(), inner.end());
  items.push_back({kItemRotateEnd, 0});
  MeasureLineWidth(items, settings);
  // Both framing items must receive the same width, checked here for every case that uses this
  // helper.
  EXPECT_EQ(items.front().number, items.back().number);
  return items.back().number;
}

TEST(MeasureLineWidth, FontAndWidthFactor) {
  // Ten characters of font 2 at 10 dots, doubled, give 200. Font 3 has 8 dots, so 4 x 8 x 3 = 96.
  // In the third case the normal item takes the doubling back, leaving 4 x 12 = 48.
  EXPECT_EQ(Measure({{kItemFontNumber, 2}, {kItemDoubleWidth}, TextItem("0123456789")}), 200);
  EXPECT_EQ(Measure({{kItemFontNumber, 3}, {kItemHorizontalScale, 3}, TextItem("abcd")}), 96);
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, {kItemDoubleWidthHeight}, {kItemNormal}, TextItem("abcd")}), 48);
  // No font item yet: characters have no width.
  EXPECT_EQ(Measure({TextItem("abcd")}), 0);
}

TEST(MeasureLineWidth, HorizontalScaleTakesItsNumber) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int32_t scale;
    LineWidthSettings settings;
    std::int32_t width;
  } cases[] = {
      {9, {}, 12 * 4 * 9},
      {-1, {}, 12 * 4},
      {0, {}, 12 * 4 * 2},  // 0 keeps the double width before it
      {255, {}, 12 * 4 * 255},
      {kLargest, {}, kLargest},  // far past any line: the width saturates
      {kLargest, {0, true, 100}, kLargest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // The double width comes first so that the case with 0 can show it surviving, while -1 brings
    // the factor back to 1.
    EXPECT_EQ(Measure({{kItemFontNumber, 1}, {kItemDoubleWidth}, {kItemHorizontalScale, c.scale}, TextItem("abcd")},
                      c.settings),
              c.width);
  }
}

// Text is summed up per line and the widest line counts: the 6 letters between the line ends give
// 72. An image of 384 beats 20 x 12 = 240. Text standing before a bar code on an unfinished line
// is not counted, so the third case gives 50, not 72. Raw data is measured like text.
TEST(MeasureLineWidth, LongestLineImageOrBarcode) {
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, {kItemRasterImage, 384}, TextItem(std::string(20, 'x'))}), 384);
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem("abc\r\nabcdef\nab"), {kItemLineFeed}, TextItem("a")}), 72);
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem("abcdef"), {kItemBarcode, 50}, TextItem("ab")}), 50);
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem("abc", kItemRawData)}), 36);
}

TEST(MeasureLineWidth, OnlyFramingItemsChange) {
  std::vector<Item> items = {{kItemRotateEnd, 999},     {kItemFontNumber, 1},          TextItem("outside"),
                             {kItemRotateBeginRight, 0}, {kItemRasterImage, 100},      {kItemRotateEnd, 0},
                             {kItemRotateBeginLeft, 7},  TextItem("never closed")};
  MeasureLineWidth(items, {});
  EXPECT_EQ(items[0].number, 0);  // a 156 outside any section
  EXPECT_EQ(items[3].number, 100);
  EXPECT_EQ(items[5].number, 100);
  EXPECT_EQ(items[6].number, 7);  // no closing 156: unchanged
  // Numbers that are input to the measurement, here a font and an image width, must come through
  // unchanged.
  EXPECT_EQ(items[1].number, 1);
  EXPECT_EQ(items[4].number, 100);
}

// Elements may be pointers as well; the width is then written into the item pointed to.
TEST(MeasureLineWidth, WorksOnBlocksOfPointers) {
  std::vector<std::unique_ptr<Item>> items;
  items.push_back(std::make_unique<Item>(Item{kItemRotateBeginLeft, 0}));
  items.push_back(std::make_unique<Item>(Item{kItemRasterImage, 64}));
  items.push_back(std::make_unique<Item>(Item{kItemRotateEnd, 0}));
  MeasureLineWidth(items, {});
  EXPECT_EQ(items[0]->number, 64);
}

struct CharacterCase {
  const char* name;
  LineWidthSettings settings;
  std::string text;
  std::int32_t width;  // font 1: 12 dots
};

// FS & and FS . switch the mode and take no width themselves. Spacing is added to each character:
// 3 x (12 + 2) = 42. Thai marks share the cell of the base before them, but only two of them; a
// third takes its own 12 dots. Some literals are split because a following a or b would be read as
// part of the hex escape.
TEST(MeasureLineWidth, CharacterWidthsBySetting) {
  const std::vector<CharacterCase> cases = {
      {"kanji mode pairs", {1252, false, 0}, "\x1C&\x88\x9F\x88\x9F\x1C.ab", 4 * 12 + 2 * 12},
      {"japanese spacing", {932, true, 2}, "abc", 3 * 14},
      {"gb double byte", {936, false, 0}, "a\xB0\xA1" "b", 12 + 24 + 12},
      {"gb four byte", {936, false, 0}, "\x81\x30\x81\x30" "a", 24 + 12},
      {"gb lead before ascii", {936, false, 0}, "\x81" "a", 24},
      {"big5 double byte", {950, false, 0}, "\xA4\x40" "a", 24 + 12},
      {"big5 high single", {950, false, 0}, "\xFF\xA0", 24},
      {"thai two marks", {874, false, 0}, "\xA1\xD1\xD4", 12},
      {"thai third mark", {874, false, 0}, "\xA1\xD1\xD4\xE7", 24},
      {"thai mark alone", {874, false, 0}, "\xD1", 12},
      {"thai under japanese", {874, true, 0}, "\xA1\xD1", 24},
      {"plain", {1252, false, 0}, "\xA1\xD1", 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem(c.text)}, c.settings), c.width) << c.name;
  }
}

// A mark at the start of a text item has no base after another text item, so it takes its own
// cell: 12 + 12. After raw data it still joins the base there, which leaves 12.
TEST(MeasureLineWidth, ThaiStateEndsWithATextItemButNotWithRawData) {
  const LineWidthSettings thai{874, false, 0};
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem("\xA1"), TextItem("\xD1")}, thai), 24);
  EXPECT_EQ(Measure({{kItemFontNumber, 1}, TextItem("\xA1", kItemRawData), TextItem("\xD1")}, thai), 12);
}

}  // namespace
}  // namespace rz::opos
