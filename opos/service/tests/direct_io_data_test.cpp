/*
 * Checks the two text decoders for raw printer bytes, one for "&H" groups within other text and
 * one for plain hex digit pairs. Each suite feeds a table of TextCase rows through one
 * parameterised test that compares the whole optional result.
 */
#include "opos/service/direct_io_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rz::opos {
namespace {

using Bytes = std::optional<std::vector<std::uint8_t>>;

// `bytes` is nullopt where the decoder must report that it got nothing, which differs from an
// empty vector.
struct TextCase {
  const char* text;
  Bytes bytes;
};

class BinDataTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BinDataTest, DecodesAmpersandHGroups) { EXPECT_EQ(BinDataFromText(GetParam().text), GetParam().bytes); }

// In "&H1B4&H0" the group 1B is complete, the 4 is skipped as text between groups, and the
// unfinished "&H0" is dropped, leaving 0x1B.
INSTANTIATE_TEST_SUITE_P(
    Texts, BinDataTest,
    ::testing::Values(TextCase{"&H1B&H40", Bytes{{0x1B, 0x40}}}, TextCase{"x&H1Bz&H0A", Bytes{{0x1B, 0x0A}}},
                      TextCase{"&Hab&HCd", Bytes{{0xAB, 0xCD}}}, TextCase{"&H1B4&H0", Bytes{{0x1B}}},
                      // A broken group ends; the character that broke it is not looked at again.
                      TextCase{"&&H41", std::nullopt}, TextCase{"&H&H41", std::nullopt},
                      TextCase{"&H4&H41", std::nullopt}, TextCase{"&HG1&H41", Bytes{{0x41}}},
                      TextCase{"&h1B", std::nullopt}, TextCase{"1B40", std::nullopt}, TextCase{"", std::nullopt},
                      TextCase{"&H1", std::nullopt}));

class HexDataTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HexDataTest, DecodesDigitPairs) { EXPECT_EQ(HexDataFromText(GetParam().text), GetParam().bytes); }

// Unlike the "&H" decoder, this one skips nothing: one bad digit, space or odd digit refuses the
// whole text.
INSTANTIATE_TEST_SUITE_P(Texts, HexDataTest,
                         ::testing::Values(TextCase{"1B40", Bytes{{0x1B, 0x40}}}, TextCase{"fFaA09", Bytes{{0xFF, 0xAA, 0x09}}},
                                           TextCase{"1B4", std::nullopt}, TextCase{"1G40", std::nullopt},
                                           TextCase{"1B 40 ", std::nullopt}, TextCase{"", std::nullopt}));

}  // namespace
}  // namespace rz::opos
