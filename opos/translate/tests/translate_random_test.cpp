#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "opos/translate/barcode_escape_items.h"
#include "opos/translate/item_builders.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/tests/token_test_support.h"
#include "opos/translate/token_emitters.h"

namespace rz::opos {
namespace {

using testing::Bytes;

// Random print data made mostly of pieces of escape sequences, so that the scanner meets
// every partial form, huge numbers, counted bodies that run past the end and lead bytes.
class RandomPrintData {
 public:
  explicit RandomPrintData(std::uint32_t seed) : random_(seed) {}

  Bytes Next() {
    static const std::vector<std::string> kPieces = {
        "\x1b|",
        "\x1b",
        "|",
        "!",
        "!!",
        "1",
        "2",
        "50",
        "999999999999",
        "0",
        "E",
        "R",
        "C",
        "N",
        "P",
        "fP",
        "lF",
        "uF",
        "uC",
        "hC",
        "vC",
        "rvC",
        "bC",
        "tbC",
        "B",
        "rA",
        "cA",
        "\r",
        "\n",
        "\r\n",
        "A",
        "text ",
        "\x82\xa0",
        "\xed\x40",
        "\x82",
        "s101h50w400a-1t-11d",
        "s204h4w200a-2t-11d",
        "s110h50w300a-3t-13d{B",
        "e",
        "\x1c",
    };
    Bytes data;
    const int pieces = Pick(0, 40);
    for (int i = 0; i < pieces; ++i) {
      if (Pick(0, 9) == 0) {
        data.push_back(static_cast<std::uint8_t>(Pick(0, 255)));
        continue;
      }
      const std::string& piece = kPieces[static_cast<std::size_t>(Pick(0, static_cast<int>(kPieces.size()) - 1))];
      data.insert(data.end(), piece.begin(), piece.end());
    }
    return data;
  }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::mt19937 random_;
};

// Runs the passes, the tokenizer (with a hook that takes some bodies) and the emitters over
// random data for a few seconds and checks what must always hold.
TEST(TranslateRandomInput, PassesTokenizerAndEmittersKeepTheirInvariants) {
  RandomPrintData generator(20261217);
  EmitterValues values;
  values.lineCharacters = "48";
  const Bytes logo = {1, 2};
  values.topLogo = &logo;
  BarcodeEscapeSetup escapeSetup;
  escapeSetup.checks.recLineWidth = 576;
  escapeSetup.station.recLineWidth = 576;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < deadline || rounds < 200) {
    ++rounds;
    const Bytes data = generator.Next();
    const int flags = generator.Pick(0, 3);
    const int hookKind = generator.Pick(0, 2);  // refuse, take every body, the real escape
    const bool acceptBodies = hookKind == 1;

    ASSERT_LE(NormalizeLineEnds(data).size(), data.size());
    CPrintData block(2, nullptr, nullptr);
    std::int32_t alignment = 0;
    std::size_t hookBytes = 0;
    TokenizerHooks hooks{&alignment, [&](std::span<const std::uint8_t> body, CPrintData& target) {
                           hookBytes += body.size();
                           if (!acceptBodies) return 0;
                           target.Append(kItemBarcode, Bytes(body.begin(), body.end()));
                           target.total += static_cast<std::int32_t>(body.size());
                           return 1;
                         }};
    if (hookKind == 2) hooks.barcodeEscape = MakeBarcodeEscapeHook(escapeSetup);
    TranslateInto(block, data, flags, {}, {}, hooks);
    ASSERT_EQ(block.total, testing::SumOfLengths(block));
    ASSERT_TRUE(alignment >= kAlignmentRight && alignment <= kAlignmentLeft);
    if ((flags & kSkipKanjiPass) != 0 && hookKind == 0) {
      // Without the Kanji pass nothing is added: the tokens hold at most the data's bytes.
      ASSERT_LE(static_cast<std::size_t>(block.total), data.size());
    }
    for (const auto& item : block.items) ASSERT_GE(item.number, -1) << item.code;

    TranslateContext context;
    context.station = 2;
    for (auto& item : block.items) EmitTokenCommand(item, context, values);
    block.RecountTotal();
    ASSERT_EQ(block.total, testing::SumOfLengths(block));
    ASSERT_GE(context.horizontalScale, 1);
    ASSERT_LE(context.horizontalScale, 8);
  }
  RecordProperty("rounds", rounds);
}

}  // namespace
}  // namespace rz::opos
