/*
 * Checks TranslateInto as a whole: the leading items it puts in front, the passes chosen by the
 * flags, and the tokens that follow. The tests compare the items of a block in order, most of them
 * after the five leading items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/tests/token_test_support.h"

namespace rz::opos {
namespace {

using testing::Items;
using testing::ItemView;
using testing::ToBytes;

// Returns the items behind the five leading ones, so that the tables list just the tokens of the
// data, and checks the block's total on the way.
std::vector<ItemView> Translate(const std::string& data, int passFlags, const LeadingValues& leading = {}) {
  CPrintData block(2, nullptr, nullptr);
  std::int32_t alignment = 0;
  TranslateInto(block, ToBytes(data), passFlags, leading, {}, {&alignment, nullptr});
  EXPECT_EQ(block.total, testing::SumOfLengths(block));
  auto items = Items(block);
  return std::vector<ItemView>(items.begin() + 5, items.end());
}

TEST(TranslateInto, LeadingItemsInProcessingOrder) {
  LeadingValues leading;
  leading.letterQuality = 1;
  leading.fontNumber = 2;
  leading.characterSet = 932;
  leading.lineSpacing = 30;
  CPrintData block(2, nullptr, nullptr);
  TranslateInto(block, {}, 3, leading, {}, {});
  EXPECT_EQ(Items(block),
            (std::vector<ItemView>{{404, 1, ""}, {403, 2, ""}, {405, 932, ""}, {401, 30, ""}, {100, -1, ""}}));
  EXPECT_EQ(block.total, 0);

  // Rotation changes two of the leading items, line spacing from 401 to 402 and the header from
  // 100 to 128; order and values stay.
  leading.rotated = true;
  CPrintData rotated(2, nullptr, nullptr);
  TranslateInto(rotated, ToBytes("a"), 3, leading, {}, {});
  EXPECT_EQ(Items(rotated),
            (std::vector<ItemView>{
                {404, 1, ""}, {403, 2, ""}, {405, 932, ""}, {402, 30, ""}, {128, -1, ""}, {101, -1, "a"}}));
  EXPECT_EQ(rotated.total, 1);
}

// Bit 1 skips the Kanji pass and bit 2 the line-end pass. With the line-end pass CR LF gives one
// 157, without it two. The Kanji pass turns 82 A0 into 24 22 between FS & and FS . (1C 26 and 1C
// 2E).
TEST(TranslateInto, PassFlagsChooseThePasses) {
  const std::string data = "AB\r\n\x82\xa0";
  const struct {
    int flags;
    std::vector<ItemView> items;
  } cases[] = {
      {0, {{101, -1, "AB"}, {157, -1, ""}, {101, -1, "\x1c&\x24\x22\x1c."}}},
      {1, {{101, -1, "AB"}, {157, -1, ""}, {101, -1, "\x82\xa0"}}},
      {2, {{101, -1, "AB"}, {157, -1, ""}, {157, -1, ""}, {101, -1, "\x1c&\x24\x22\x1c."}}},
      {3, {{101, -1, "AB"}, {157, -1, ""}, {157, -1, ""}, {101, -1, "\x82\xa0"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(data, c.flags), c.items) << c.flags;
}

// CR LF and double-byte text inside a bar-code body reach the bar-code escape as written.
TEST(TranslateInto, BarcodeBodiesPassBothPassesIntact) {
  // The literal is split before e because e is a hex digit and would otherwise be read as part of
  // the \xa0 escape.
  const std::string body =
      "s204h4w200a-1t-11dA\r\n\x82\xa0"
      "e";
  const std::string data = "x\r\n\x1b|" + std::to_string(body.size()) + "R" + body + "\r\ny";
  std::vector<std::string> seen;
  TokenizerHooks hooks;
  hooks.barcodeEscape = [&](std::span<const std::uint8_t> bytes, CPrintData&) {
    seen.emplace_back(bytes.begin(), bytes.end());
    return 1;
  };
  CPrintData block(2, nullptr, nullptr);
  TranslateInto(block, ToBytes(data), 0, {}, {}, hooks);
  EXPECT_EQ(seen, std::vector<std::string>{body});
  const auto items = Items(block);
  EXPECT_EQ(std::vector<ItemView>(items.begin() + 5, items.end()),
            (std::vector<ItemView>{{101, -1, "x"}, {157, -1, ""}, {157, -1, ""}, {101, -1, "y"}}));
}

}  // namespace
}  // namespace rz::opos
