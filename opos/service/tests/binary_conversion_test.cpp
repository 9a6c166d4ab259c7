/*
 * Table-driven tests of DecodeBinaryConversion, with one row for each input and conversion value.
 */
#include "opos/service/binary_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An expected nullopt means that the text is refused, which differs from an empty Bytes, a
// successful decoding of nothing. The name becomes part of the test's name, so it must be unique
// and alphanumeric.
struct DecodeCase {
  const char* name;
  std::string text;
  long conversion;
  std::optional<Bytes> expected;
};

class DecodeBinaryConversionTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBinaryConversionTest, GivesTheBytesOrRefuses) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeBinaryConversion(c.text, c.conversion), c.expected);
}

// The first text gives its length, 7, because it contains a NUL. Conversion 1 joins the low four
// bits of two characters: '1' and 'B' (0x42) give 0x12. Conversion 2 keeps the low byte of three
// digits: 999 is 0x3E7, so 0xE7.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBinaryConversionTest,
    ::testing::Values(
        DecodeCase{"NoneCopiesEveryByte", std::string("A\x1b|bC\0\xff", 7), 0,
                   Bytes{'A', 0x1B, '|', 'b', 'C', 0x00, 0xFF}},
        DecodeCase{"UnknownValueCopies", "12", 7, Bytes{'1', '2'}},
        DecodeCase{"NibbleLettersAreNotHexadecimal", "1B7C3?", 1, Bytes{0x12, 0x73, 0x3F}},
        DecodeCase{"NibbleTakesLowBitsOnly", ":;<=>?", 1, Bytes{0xAB, 0xCD, 0xEF}},
        DecodeCase{"NibbleOddLengthRefused", "123", 1, std::nullopt},
        DecodeCase{"NibbleEmptyIsEmpty", "", 1, Bytes{}},
        DecodeCase{"DecimalGroups", "027124065", 2, Bytes{27, 124, 65}},
        DecodeCase{"DecimalKeepsLowEightBits", "256999", 2, Bytes{0, 0xE7}},
        DecodeCase{"DecimalStopsAtNonDigit", "1x94 7", 2, Bytes{1, 4}},
        DecodeCase{"DecimalLengthNotMultipleOfThreeRefused", "0270", 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::opos
