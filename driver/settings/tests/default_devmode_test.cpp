/*
 * Pins down the default DEVMODE field by field, then how single INI keys, barcode texts and custom
 * papers change it. Keys must be set before Defaults() is called, because the build reads them,
 * and a field changed afterwards reaches the geometry only through UpdateDerivedSettings. Lengths
 * are in tenths of a millimetre, and the dot values follow from them at 8 dots per millimetre.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "derived_settings.h"
#include "paper_lookup.h"
#include "settings_test_base.h"

namespace rz::driver {
namespace {

// Both values are widened to int64_t, so signed fields and unsigned ones such as 0xABCDABCD
// compare without a sign change, and one loop covers fields of different widths.
struct Golden {
  const char* field;
  int64_t actual;
  int64_t expected;
};

TEST_F(SettingsTest, DefaultDevModeMatchesGoldenTable) {
  const DriverDevMode dev = Defaults();
  const PublicDevMode& d = dev.pub;
  const PrivateDevMode& p = dev.priv;
  const PaperGeometry& g = p.Geometry;
  // The geometry rows follow from the others: 800 - 30 - 30 = 740 printable, and at 0.8 dots per
  // tenth of a millimetre 800 gives 640, 2970 gives 2376, 740 gives 592 and the margin of 30 gives
  // 24.
  const Golden table[] = {
      {"dmSpecVersion", d.dmSpecVersion, 0x0401}, {"dmDriverVersion", d.dmDriverVersion, 562},
      {"dmSize", d.dmSize, 220}, {"dmDriverExtra", d.dmDriverExtra, 3762},
      {"dmFields", d.dmFields, 0x0605AF03}, {"dmOrientation", d.dmOrientation, 1},
      {"dmPaperSize", d.dmPaperSize, 641}, {"dmPaperWidth", d.dmPaperWidth, 800},
      {"dmPaperLength", d.dmPaperLength, 2970}, {"dmScale", d.dmScale, 100},
      {"dmCopies", d.dmCopies, 1}, {"dmDefaultSource", d.dmDefaultSource, 15},
      {"dmPrintQuality", d.dmPrintQuality, 203}, {"dmLogPixels", d.dmLogPixels, 203},
      {"dmYResolution", d.dmYResolution, 203}, {"dmColor", d.dmColor, 1},
      {"dmBitsPerPel", d.dmBitsPerPel, 1}, {"dmDuplex", d.dmDuplex, 1},
      {"dmTTOption", d.dmTTOption, 3}, {"dmCollate", d.dmCollate, 0},
      {"dmMediaType", d.dmMediaType, 1}, {"dmDitherType", d.dmDitherType, 260},
      {"Signature", p.Signature, 0xABCDABCD}, {"PrivateFlags", p.PrivateFlags, 0x18},
      {"OptionFlags", p.OptionFlags, 0x20003000}, {"Feature21Choice", p.Feature21Choice, 1},
      {"CutMethod", p.CutMethod, 0}, {"Drawer1_PulseWidth", p.Drawer1_PulseWidth, 20},
      {"Drawer2_PulseWidth", p.Drawer2_PulseWidth, 20},
      {"Buzzer_PulseWidth", p.Buzzer_PulseWidth, 50},
      {"PaperCut_StartDoc", p.PaperCut_StartDoc, 0}, {"PaperCut_EndDoc", p.PaperCut_EndDoc, 2},
      {"PaperCut_EndPage", p.PaperCut_EndPage, 2}, {"PrinterSetting_D", p.PrinterSetting_D, 13},
      {"PrinterSetting_K", p.PrinterSetting_K, 13}, {"PaperKind", p.PaperKind, 0},
      {"BuzzerRepeat", p.BuzzerRepeat, 3}, {"Feature45Choice", p.Feature45Choice, 1},
      {"MaxPaperwidth", p.MaxPaperwidth, 830}, {"Feature10Extra", p.Feature10Extra, 7},
      {"UserPaperWidth", p.UserPaperWidth, 800}, {"UserPaperLength", p.UserPaperLength, 2000},
      {"UserPaperMarginLeft", p.UserPaperMarginLeft, 30},
      {"UserPaperMarginRight", p.UserPaperMarginRight, 30},
      {"JobStartFlags", p.JobStartFlags, 0},
      {"Geometry.marginDots[0]", g.marginDots[0], 24}, {"Geometry.sizeDots[0]", g.sizeDots[0], 640},
      {"Geometry.sizeDots[1]", g.sizeDots[1], 2376}, {"Geometry.printable[0]", g.printable[0], 740},
      {"Geometry.printableDots[0]", g.printableDots[0], 592},
      {"Geometry.scaledResolution[0]", g.scaledResolution[0], 203},
      {"Geometry.hundred", g.hundred, 100}, {"Geometry.bitsPerPel", g.bitsPerPel, 1},
      {"Geometry.orientation", g.orientation, 1}, {"Geometry.paperMargins[2]", g.paperMargins[2], 30},
  };
  // The loop goes on after a mismatch, and the field name tells which row differed.
  for (const auto& row : table) EXPECT_EQ(+row.actual, row.expected) << row.field;
  EXPECT_EQ(FieldText(d.dmDeviceName, 32), u"RZ240");
  EXPECT_EQ(FieldText(d.dmFormName, 32), u"80 x 297 mm");
}

TEST_F(SettingsTest, BarcodeRecordsFollowFeature16WithKindDefaults) {
  const DriverDevMode dev = Defaults();
  struct Row { int slot; int16_t kind; const char16_t* name; int16_t params[6]; };
  // Kind 0 in slot 0 is also what a zeroed record holds, so the name and the parameters are what
  // show that the slot was filled.
  const Row rows[] = {
      {0, 0, u"QR Code", {1, 0, 4, 0, 0, 0}},   {1, 10, u"PDF417", {0, 0, 3, 3, 1, 0}},
      {2, 11, u"Data Matrix", {0, 0, 18, 8, 5, 0}}, {4, 18, u"GS1 DataBar Expanded", {2, 162, 0, 0, 0, 160}},
      {5, 19, u"MaxiCode", {4, 1, 1, 0, 0, 0}}, {6, 4, u"CODE39", {2, 162, 0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    const BarcodeRecord& r = dev.priv.BarcodeFonts[row.slot];
    EXPECT_EQ(+r.kind, row.kind) << row.slot;
    EXPECT_EQ(FieldText(r.name, 32), row.name) << row.slot;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(+r.params[i], row.params[i]) << row.slot << "/" << i;
  }
  EXPECT_EQ(FieldText(dev.priv.BarcodeFonts[7].name, 32), u"") << "free slot";
}

TEST_F(SettingsTest, WithoutResourceTextsTheBarcodeRecordsStayEmpty) {
  DriverDevMode dev;
  BuildDefaultDevMode(dev, u"RZ240", *data, ini, nullptr);
  EXPECT_EQ(FieldText(dev.priv.BarcodeFonts[0].name, 32), u"");
  // The mark is still set: a null loader costs the barcode names, not the private part.
  EXPECT_EQ(+dev.priv.Signature, kPrivateMark);
}

// One key, its text and the field it should reach; field returns the value widened, so a single
// test body serves fields of different types.
struct IniCase {
  const char* key;
  const char* value;
  std::function<int64_t(const DriverDevMode&)> field;
  int64_t expected;
};

class DefaultIniKeys : public SettingsTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(DefaultIniKeys, KeyGivesField) {
  ini.Set(GetParam().key, GetParam().value);
  EXPECT_EQ(GetParam().field(Defaults()), GetParam().expected);
}

// The bit is captured by value because the returned function outlives this call; the result is 1
// when the bit is set, else 0.
auto Option(uint32_t bit) {
  return [bit](const DriverDevMode& d) { return int64_t{(d.priv.OptionFlags & bit) != 0}; };
}

// Several cases sit on both sides of a limit or a spelling. MaxPaperwidth takes 580 but turns both
// 579 and 900 into 830, so a value below the range gets the default and not the nearest limit.
// Case matters in the switches: "Off" clears LogoPosition while "off" leaves it set, and "true"
// sets PaperCommand while "TRUE" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultIniKeys,
    ::testing::Values(
        IniCase{"MaxPaperwidth", "900", [](auto& d) { return d.priv.MaxPaperwidth; }, 830},
        IniCase{"MaxPaperwidth", "580", [](auto& d) { return d.priv.MaxPaperwidth; }, 580},
        IniCase{"MaxPaperwidth", "579", [](auto& d) { return d.priv.MaxPaperwidth; }, 830},
        IniCase{"PaperCut_StartDoc", "Partial", [](auto& d) { return d.priv.PaperCut_StartDoc; }, 1},
        IniCase{"PaperCut_EndPage", "Off", [](auto& d) { return d.priv.PaperCut_EndPage; }, 0},
        IniCase{"PaperCut_EndDoc", "full", [](auto& d) { return d.priv.PaperCut_EndDoc; }, 2},
        IniCase{"PaperCut_EndDoc", "Partial", [](auto& d) { return d.priv.PaperCut_EndDoc; }, 1},
        IniCase{"paper_size", "642", [](auto& d) { return d.pub.dmPaperWidth; }, 580},
        IniCase{"paper_size", "643", [](auto& d) { return d.priv.PaperKind; }, 2},
        IniCase{"paper_size", "643", [](auto& d) { return d.priv.Feature45Choice; }, 0},
        IniCase{"paper_size", "999", [](auto& d) { return d.pub.dmPaperWidth; }, 0},
        IniCase{"output_size", "1", [](auto& d) { return d.priv.Feature45Choice; }, 0},
        IniCase{"TTOption", "2", [](auto& d) { return d.pub.dmTTOption; }, 2},
        IniCase{"LogoPosition", "Off", Option(options::kLogoPosition), 0},
        IniCase{"LogoPosition", "off", Option(options::kLogoPosition), 1},
        IniCase{"Rotate180", "On", Option(options::kRotate180), 1},
        IniCase{"Ignore_dmFormName", "On", Option(options::kIgnoreFormName), 1},
        IniCase{"SaveBlankPaper", "On", Option(options::kSaveBlankPaper), 1},
        IniCase{"PaperCommand", "true", Option(options::kPaperCommand), 1},
        IniCase{"PaperCommand", "TRUE", Option(options::kPaperCommand), 0},
        IniCase{"En_BuzzerPattern", "true", Option(options::kBuzzerPattern), 1}));

TEST_F(SettingsTest, UnknownPaperSizeTakesTheLastPapersName) {
  ini.Set("paper_size", "999");
  const DriverDevMode dev = Defaults();
  EXPECT_EQ(FieldText(dev.pub.dmFormName, 32), u"80 x 100 mm label");
  // The name falls to the last paper, but the size does not: the length stays 0.
  EXPECT_EQ(+dev.pub.dmPaperLength, 0);
}

// Custom papers come from the registry: a margin beyond its side is held to the paper and no
// length leaves 32 bits.
TEST_F(SettingsTest, CustomPaperValuesAtTheLimitsAreHeldToThePaper) {
  CustomPaper custom;
  // Zeroing the record makes the right and bottom margins 0, so only the fields named below act.
  std::memset(&custom, 0, sizeof custom);
  custom.PaperId = 700;
  custom.PrintWidth = 576;
  custom.PaperLength = INT32_MAX;
  custom.MarginTop = INT32_MIN;
  custom.MarginLeft = 600;
  DriverDevMode dev = Defaults({custom});
  dev.pub.dmPaperSize = 700;
  // Assigning dmPaperSize alone leaves the old geometry in place; this call derives it anew for
  // paper 700.
  UpdateDerivedSettings(dev, *data, {custom});
  const PaperGeometry& g = dev.priv.Geometry;
  EXPECT_EQ(+g.size[1], INT32_MAX);
  // 2147483647 * 0.8 = 1717986917.6, cut to the whole dot.
  EXPECT_EQ(+g.sizeDots[1], 1717986917);  // INT32_MAX tenths of a millimetre
  EXPECT_EQ(+g.margins[1], 0);
  EXPECT_EQ(+g.printable[1], INT32_MAX);
  // MarginLeft 600 is cut to the 576 of PrintWidth, which leaves 576 - 576 = 0 to print on.
  EXPECT_EQ(+g.margins[0], 576) << "the left margin held to the width";
  EXPECT_EQ(+g.printable[0], 0);
}

}  // namespace
}  // namespace rz::driver
