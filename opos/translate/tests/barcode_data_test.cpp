/*
 * Pins down which data CheckBarcodeData accepts for each symbology, and which OPOS symbology
 * numbers MapOposSymbology translates. Accepted data yields a measure with a character count and a
 * count of special characters, and the table checks both. Many rows come in pairs on either side
 * of a rule, so one shows the last accepted value and its neighbour the first refused one.
 */
#include "opos/translate/barcode_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opos/translate/barcode_symbology.h"

namespace rz::opos {
namespace {

using enum BarcodeSymbology;

struct DataCase {
  BarcodeSymbology symbology;
  std::string data;
  bool accepted;
  // The two counts are compared only for accepted data, so refused rows leave them at 0.
  int characters = 0;
  int special = 0;
};

TEST(CheckBarcodeData, LengthsCharactersAndCounts) {
  // In Code 128 an escape pair counts as one character: "{B{{x{1" is the start code, a brace, x
  // and a function code, so 4. In Codabar the start and stop letters count as special, as do + : .
  // and /, while - and $ do not: "A1+2:3.4/5-6$D" gives 2 + 4 = 6.
  const std::vector<DataCase> cases = {
      {UpcA, "01234567890", true, 11},
      {UpcA, "012345678905", true, 12},
      {UpcA, "0123456789", false},
      {UpcA, "0123456789A", false},
      {UpcE, "01220000456", true, 11},  // digit 3 is 2, digits 4-7 are 0
      {UpcE, "11220000456", false},     // first digit 1
      {UpcE, "01230000456", false},     // digit 3 is 3 needs digits 4-8 zero
      {UpcE, "01234000006", true, 11},  // digit 4 nonzero, digits 5-9 zero
      {UpcE, "01234500005", true, 11},  // digit 5 nonzero, 6-9 zero, digit 10 >= 5
      {UpcE, "01234500004", false},
      {Ean13, "490123456789", true, 12},
      {Ean13, "4901234567894", true, 13},
      {Ean13, "49012345678", false},
      {Ean8, "4901234", true, 7},
      {Ean8, "490123456", false},
      {Code39, "ABC-12 $%+./", true, 12},
      {Code39, "abc", false},
      {Code39, "A*B", false},
      {Code39, "", false},
      {Itf, "1234", true, 4},
      {Itf, "123", false},
      {Itf, "12A4", false},
      {Codabar, "A123B", true, 5, 2},
      {Codabar, "A12B3", false},
      {Codabar, "A1+2:3.4/5-6$D", true, 14, 6},
      {Codabar, "123", false},
      {Code93, "AB-c\x01", true, 5, 3},
      {Code93, "A\x80", false},
      {Code128, "{BABC", true, 4},
      {Code128, "{B{{x{1", true, 4},
      {Code128, "{A\x01\x02{B\x7F", true, 5},
      {Code128, "{C\x01\x63", true, 3},
      {Code128, "{C\x64", false},        // set C values up to 99
      {Code128, "{A\x60", false},        // set A up to 0x5F
      {Code128, "{B\x1F", false},        // set B from 0x20
      {Code128, "{A{Sa\x01", true, 4},   // one character of set B in set A
      {Code128, "{B{S\x01", true, 3},
      {Code128, "{C{S\x01", false},      // no shift in set C
      {Code128, "{A{{", false},
      {Code128, "{B{Q", false},
      {Code128, "{Bab{", false},
      {Code128, "ABC", false},
      {Code128, "{DAB", false},
      {Pdf417, std::string(1069, '\xFF'), true, 1069},
      {Pdf417, std::string(1070, 'x'), false},
      {QrCode, std::string(7089, '1'), true, 7089},
      {QrCode, std::string(7090, '1'), false},
      {QrCode, "", false},
      {MicroQr, std::string(35, '1'), true, 35},
      {MicroQr, std::string(36, '1'), false},
  };
  for (const auto& c : cases) {
    // Names the failing row; the data is cut to 20 characters because some rows hold thousands.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.symbology) << " \"" << c.data.substr(0, 20) << "\"");
    const auto measure = CheckBarcodeData(c.symbology, c.data);
    // A mismatch here ends the whole test, so the rows after it are not checked in that run.
    ASSERT_EQ(measure.has_value(), c.accepted);
    if (measure) {
      EXPECT_EQ(measure->characters, c.characters);
      EXPECT_EQ(measure->special, c.special);
    }
  }
}

// The limit of 255 applies to the bytes sent, not to the payload: Codabar's start and stop letters
// bring 254 digits to 256, and the "{B" of Code 128 leaves room for 253 characters.
TEST(CheckBarcodeData, LinearDataBeyondTheLengthByteIsRefused) {
  EXPECT_TRUE(CheckBarcodeData(Code39, std::string(255, 'A')));
  EXPECT_FALSE(CheckBarcodeData(Code39, std::string(256, 'A')));
  EXPECT_FALSE(CheckBarcodeData(Code93, std::string(256, 'A')));
  EXPECT_FALSE(CheckBarcodeData(Itf, std::string(256, '1')));
  EXPECT_FALSE(CheckBarcodeData(Codabar, "A" + std::string(254, '1') + "B"));
  EXPECT_TRUE(CheckBarcodeData(Code128, "{B" + std::string(253, 'x')));
  EXPECT_FALSE(CheckBarcodeData(Code128, "{B" + std::string(254, 'x')));
}

TEST(MapOposSymbology, SupportedSymbologiesOnly) {
  // Each pair is the OPOS number and the underlying value of the expected enumerator, so
  // reordering BarcodeSymbology breaks this test.
  const std::vector<std::pair<int, int>> mapped = {{101, 0}, {102, 1}, {104, 2}, {103, 3},  {108, 4}, {106, 5},
                                                   {107, 6}, {109, 7}, {110, 8}, {204, 10}, {205, 11}};
  for (const auto& [opos, internal] : mapped) {
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(MapOposSymbology(opos, false)) << opos;
    EXPECT_EQ(static_cast<int>(*MapOposSymbology(opos, false)), internal);
  }
  // 201 is the one number here whose result depends on the second argument.
  EXPECT_FALSE(MapOposSymbology(201, false));
  EXPECT_EQ(MapOposSymbology(201, true), Pdf417);
  // Passing true shows that the flag does not open up other numbers.
  for (int refused : {0, 105, 111, 120, 131, 200, 202, 203, 206, 207, 208}) {
    EXPECT_FALSE(MapOposSymbology(refused, true)) << refused;
  }
}

}  // namespace
}  // namespace rz::opos
