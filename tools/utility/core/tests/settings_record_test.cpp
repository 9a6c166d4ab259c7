/*
 * Checks the default printer settings of each sales region, what is offered there, and the byte
 * image that settings are converted to and from. DefaultSettings makes a record that is indexed by
 * setting constants, OfferFor describes the choices for a region, and SwitchOf needs both to work
 * out the bits of one numbered switch.
 */
#include <gtest/gtest.h>

#include <string>

#include "printer_form.h"
#include "settings_record.h"

namespace rz::utility {
namespace {

// Joins the bits into text that can be compared with a literal. The plain cast works because each
// bit's value is already the character '0', '1' or '2'.
std::string SwitchText(const usersetting::SwitchRecord& sw) {
  std::string text;
  for (auto bit : sw.bits) text += static_cast<char>(bit);
  return text;
}

TEST(SettingsRecordTest, DefaultsOfJapanGiveTheDocumentedSwitchRecords) {
  const PrinterSettingsRecord record = DefaultSettings(SalesRegion::Japan, false);
  const SettingsOffer offer = OfferFor(SalesRegion::Japan, false, 2);
  const std::pair<uint8_t, std::string> expected[] = {{1, "00200101"},   {2, "22222221"},   {8, "02222222"},
                                                      {125, "22222220"}, {126, "22120111"}, {127, "22222111"}};
  // The plus widens the uint8_t to int, so a failure names switch 125 as a number and not as a
  // character.
  for (const auto& [number, text] : expected) EXPECT_EQ(SwitchText(SwitchOf(number, record, offer)), text) << +number;
  EXPECT_EQ(record.ModelName(), "RZ240");
  EXPECT_FALSE(offer.printBuzzer);
}

TEST(SettingsRecordTest, DefaultsFollowTheSalesRegionAndTheComProtocol) {
  struct Case {
    SalesRegion region;
    uint8_t powerOnNotice, paperWidth, cutAtCoverClose;
  };
  const Case cases[] = {{SalesRegion::Japan, 0, 0, 0},    {SalesRegion::Oversea, 0, 0, 1}, {SalesRegion::Yvpa, 1, 2, 1},
                        {SalesRegion::Yvb, 1, 1, 1},      {SalesRegion::Yvd, 1, 0, 0},     {SalesRegion::Oversea2, 0, 0, 1}};
  for (const Case& c : cases) {
    const PrinterSettingsRecord record = DefaultSettings(c.region, false);
    EXPECT_EQ(record[kPowerOnNotice], c.powerOnNotice);
    EXPECT_EQ(record[kPaperWidth], c.paperWidth);
    EXPECT_EQ(record[kCutAtCoverClose], c.cutAtCoverClose);
    // Speed and handshake are outside the table because they are the same for each region here.
    EXPECT_EQ(record[kPrintSpeed], 8);
    EXPECT_EQ(record[kHandshake], 0);
  }
  // Setting the second argument changes the default handshake from 0 to 1.
  EXPECT_EQ(DefaultSettings(SalesRegion::Oversea, true)[kHandshake], 1);
  EXPECT_FALSE(OfferFor(SalesRegion::Yvb, false, 2).fontB);
  EXPECT_TRUE(OfferFor(SalesRegion::Oversea, false, 1).traditionalChinese);
  EXPECT_FALSE(OfferFor(SalesRegion::Oversea, true, 2).printBuzzer);
}

TEST(SettingsRecordTest, ImageIsFortyNineBytesAndShortImagesReadAsZeros) {
  PrinterSettingsRecord record = DefaultSettings(SalesRegion::Oversea, false);
  const auto image = record.Image();
  EXPECT_EQ(image.size(), 49u);
  // The model name opens the image, the power-on notice sits at byte 16 and the language at byte
  // 48, the last one.
  EXPECT_EQ(image[16], record[kPowerOnNotice]);
  EXPECT_EQ(image[48], record[kLanguageSpec]);
  EXPECT_EQ(PrinterSettingsRecord::FromImage(image.data(), image.size()), record);

  uint8_t shortImage[20] = {'X', 'Y'};
  // Byte 19 is the last one supplied and must still be read, as kReceiveError. Settings not
  // supplied read as 0 and do not fall back to defaults: the print speed below is 0, not 8.
  shortImage[16] = 1, shortImage[19] = 1;
  const PrinterSettingsRecord fromShort = PrinterSettingsRecord::FromImage(shortImage, sizeof shortImage);
  EXPECT_EQ(fromShort.ModelName(), "XY");
  EXPECT_EQ(fromShort[kPowerOnNotice], 1);
  EXPECT_EQ(fromShort[kReceiveError], 1);
  EXPECT_EQ(fromShort[kAutoLineFeed], 0);
  EXPECT_EQ(fromShort[kPrintSpeed], 0);
}

TEST(SettingsRecordTest, RangeCheckRefusesAnyByteAboveItsMaximum) {
  PrinterSettingsRecord record = DefaultSettings(SalesRegion::Oversea, false);
  EXPECT_TRUE(SettingsInRange(record));
  // The default speed of 8 is also the maximum, so 9 is the first value refused.
  record[kPrintSpeed] = 9;
  EXPECT_FALSE(SettingsInRange(record));
  record = DefaultSettings(SalesRegion::Oversea, false);
  record[kLanguageSpec] = 4;
  EXPECT_FALSE(SettingsInRange(record));
  record[kLanguageSpec] = 3;
  // A decimal digit, so 9 is still in range; the language is at its own maximum of 3.
  record[kPneUnits] = 9;
  EXPECT_TRUE(SettingsInRange(record));
}

TEST(SettingsRecordTest, PneTextAndNvCapacity) {
  PrinterSettingsRecord record;
  // A new record has zeros in all three digits, which gives the text passed in.
  EXPECT_EQ(PneText(record, u"(Unset)"), u"(Unset)");
  record[kPneHundreds] = 1, record[kPneTens] = 2, record[kPneUnits] = 5;
  EXPECT_EQ(PneText(record, u"(Unset)"), u"(125cm)");
  // These are 6 × 65536 and 9 × 65536 bytes, or 384 KB and 576 KB.
  EXPECT_EQ(NvGraphicsCapacity(0), 393216u);
  EXPECT_EQ(NvGraphicsCapacity(3), 589824u);
}

}  // namespace
}  // namespace rz::utility
