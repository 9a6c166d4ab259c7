/*
 * Pins the print-column lists per model and the way dialog choices, language and serial line end
 * up in a device entry. A column choice carries the shown text along with the line values stored
 * for it, and its index is what the dialog keeps. The language is applied after the choices are
 * collected, because it can take Font C away again.
 */
#include "print_columns.h"

#include <gtest/gtest.h>

#include "dialog_choices.h"

namespace rz::setup {
namespace {

TEST(PrintColumns, ChoicesPerModel) {
  const auto rz = ColumnsChoices(Model::RZ240, true);
  // Four widths with three fonts make 12 rows, and 8 without Font C. The KM730 has six widths, so
  // 12 rows there mean two fonts.
  ASSERT_EQ(rz.size(), 12u);
  EXPECT_EQ(rz[2].text, "80mm 72column (Font C)");
  EXPECT_EQ(rz[11].recLineCharsList, "32,38,48");
  EXPECT_EQ(ColumnsChoices(Model::RZ240, false).size(), 8u);
  const auto km = ColumnsChoices(Model::KM730, false);
  ASSERT_EQ(km.size(), 12u);
  EXPECT_EQ(km[7].text, "60mm 43column (Font B)");
  EXPECT_EQ(km[7].recLineWidth, "436");
  // An index outside the list falls back to the widest 48-column choice instead of failing.
  EXPECT_EQ(ColumnsAt(Model::KM730, false, 99).recLineChars, "57");
  EXPECT_EQ(ColumnsAt(Model::KM730, true, -1).recLineCharsList, "48,57,72");
  EXPECT_EQ(ColumnsAt(Model::RZ240, false, 99).recLineCharsList, "48,57");
}

TEST(PrintColumns, Km66dListFromTheLineWidth) {
  CDeviceEntry entry;
  entry[kRecLineWidth] = "576";
  entry[kRecLineChars] = "50";
  entry[kFuncFontC] = "E";
  const Km66dColumns columns = Km66dColumnsOf(entry, 0);
  ASSERT_EQ(columns.choices.size(), 3u);
  EXPECT_EQ(columns.choices[0].text, "72mm 48column (Font A)");
  EXPECT_EQ(columns.choices[1].recLineCharsList, "48,57,72");
  // 50 characters match none of 48, 57 and 72, so the selection rests on the second row.
  EXPECT_EQ(columns.selected, 1);
}

TEST(PrintColumns, KoreanTurnsFontCIntoTheTwoFontList) {
  CDeviceEntry entry;
  entry[kFuncLanguageSpec] = "2";
  // The list position and the stored code differ: position 3 is Simplified Chinese, whose code is
  // 4.
  ApplyLanguageSpec(entry, 3);
  EXPECT_EQ(entry[kLanguageSpec], "4");
  EXPECT_EQ(entry[kDefaultCodePage], "936");
  EXPECT_EQ(entry[kFuncFontC], "D");

  DialogChoices choices;
  choices.columnsIndex = 2;  // 80mm 72column (Font C)
  entry = CDeviceEntry{};
  CollectDeviceEntry(choices, 0x60, "RZ240USBPRT", "", entry);
  // This call leaves the column list alone; only ApplyLanguageColumns below drops Font C from it.
  ApplyLanguageSpec(entry, 1);
  EXPECT_EQ(entry[kRecLineCharsList], "48,57,72");
  ApplyLanguageColumns(entry, 1);
  EXPECT_EQ(entry[kRecLineCharsList], "48,57");
  // The choice was Font C's 72 characters. With that font gone, the line takes Font B's count.
  EXPECT_EQ(entry[kRecLineChars], "57");
  ApplyLanguageColumns(entry, 0);
  EXPECT_EQ(entry[kRecLineCharsList], "48,57,72");

  entry[kRecLineCharsList] = "42,51,64";
  entry[kRecLineChars] = "64";
  ApplyLanguageColumns(entry, 2);
  EXPECT_EQ(entry[kRecLineChars], "51");
  EXPECT_EQ(LanguageSpecTexts("2").back(), "Simplified Chinese");
  EXPECT_TRUE(LanguageSpecTexts("D").empty());
}

TEST(PrintColumns, SerialLineTexts) {
  EXPECT_EQ(ProtocolOf(3, 4), "19200,O,7,1,x");
  EXPECT_EQ(ProtocolOf(-1, -1), "115200,N,8,1,x");
  EXPECT_EQ(BaudIndexOf("9600,E,7,1,p"), 4);
  // The last field differs from the "x" that ProtocolOf writes, yet the format is still
  // recognized.
  EXPECT_EQ(FormatIndexOf("9600,E,7,1,p"), 3);
  EXPECT_EQ(BaudIndexOf("junk"), 0);
}

TEST(CollectDeviceEntry, UsbPortAndCodes) {
  CDeviceEntry entry;
  FillDeviceEntry("RZ240USBPRT", nullptr, "", entry);
  DialogChoices c;
  c.serialNumber = "123456";
  c.printLevel = " 90%";
  c.printSpeed = "200mm/s";
  c.errorAlert = "Continuous";
  c.buzzerInterval = "Pattern 4";
  c.buzzerRepetition = "Zero";
  // This switch also sets the spacings: 34 for the line and 2 for the characters.
  c.extensionFont = true;
  c.pneLength = "150cm";
  CollectDeviceEntry(c, 0x60, "RZ240USBPRT", "", entry);
  EXPECT_EQ(entry[kPort], "USB123456");
  EXPECT_EQ(entry[kPrintLevel], "90");
  EXPECT_EQ(entry[kPrintSpeed], "200");
  EXPECT_EQ(entry[kErrorAlert], "C");
  EXPECT_EQ(entry[kBuzzerInterval], "4");
  EXPECT_EQ(entry[kBuzzerRepetition], "0");
  EXPECT_EQ(entry[kRecLineSpacing], "34");
  EXPECT_EQ(entry[kAnkCharsSpacing], "2");
  EXPECT_EQ(entry[kPNELength], "150");
  // A device marked "D" keeps its mark, even though the dialog still holds "Zero".
  entry[kBuzzerRepetition] = "D";
  CollectDeviceEntry(c, 0x60, "RZ240USBPRT", "", entry);
  EXPECT_EQ(entry[kBuzzerRepetition], "D");
}

}  // namespace
}  // namespace rz::setup
