/*
 * Builds a complete DEVMODE from nothing. The block is zeroed and the public part filled first,
 * because the private part looks up its paper kind through the paper size chosen there. Bar-code
 * records follow, and the derived settings come last since they read fields of both parts. Choices
 * come from the data file, switches and overrides from the INI section, and fixed constants fill
 * in where neither has a value. The fixed private defaults can also be had alone, without any data
 * file.
 */
#include "default_devmode.h"

#include <cstring>

#include "derived_settings.h"
#include "paper_lookup.h"

namespace rz::driver {
namespace {

using feature::kLogo;

// Gives 0, 1 or 2 for the three known words; a missing key and any other text both give the
// caller's fallback.
int16_t ReadCut(const IniSection& ini, std::string_view key, int16_t fallback) {
  auto text = IniText(ini, key);
  if (!text) return fallback;
  if (*text == "Off") return 0;
  if (*text == "Partial") return 1;
  if (*text == "Full") return 2;
  return fallback;
}

// "On"/"true" style keys: `setWord` sets the bit; a missing key acts as `missingSets`.
void ApplyFlag(uint32_t& flags, uint32_t bit, const IniSection& ini, std::string_view key,
               std::string_view setWord, bool missingSets) {
  // A key that is present with another word clears the bit even if it was set before;
  // `missingSets` counts only when the key is absent.
  auto text = IniText(ini, key);
  const bool set = text ? *text == setWord : missingSets;
  flags = set ? flags | bit : flags & ~bit;
}

// The base bits 0x3000 overlap none of the bits handled below, so they survive whatever the INI
// section says.
uint32_t IniOptionFlags(const IniSection& ini) {
  uint32_t flags = options::kDefault;
  ApplyFlag(flags, options::kRotate180, ini, "Rotate180", "On", false);
  ApplyFlag(flags, options::kIgnoreFormName, ini, "Ignore_dmFormName", "On", false);
  ApplyFlag(flags, options::kSaveBlankPaper, ini, "SaveBlankPaper", "On", false);
  // The logo bit works the other way round: only an explicit "Off" clears it. ApplyFlag would not
  // do, since there an unknown word clears the bit.
  auto logo = IniText(ini, "LogoPosition");
  flags = (logo && *logo == "Off") ? flags & ~options::kLogoPosition
                                   : flags | options::kLogoPosition;
  ApplyFlag(flags, options::kPaperCommand, ini, "PaperCommand", "true", false);
  ApplyFlag(flags, options::kBuzzerPattern, ini, "En_BuzzerPattern", "true", false);
  return flags;
}

void SetParams(BarcodeRecord& r, int16_t kind) {
  static constexpr int16_t kQr[6] = {1, 0, 4, 0, 0, 0}, kPdf[6] = {0, 0, 3, 3, 1, 0},
                           kMatrix[6] = {0, 0, 18, 8, 5, 0}, kMaxi[6] = {4, 1, 1, 0, 0, 0},
                           kExpanded[6] = {2, 162, 0, 0, 0, 160},
                           kOther[6] = {2, 162, 0, 0, 0, 0};
  // A kind without a row of its own takes kOther, so the choice cannot fail. kOther differs from
  // kExpanded only in the last word, 0 in place of 160.
  const int16_t* params = kind == 0    ? kQr
                          : kind == 10 ? kPdf
                          : kind == 11 ? kMatrix
                          : kind == 19 ? kMaxi
                          : kind == 18 ? kExpanded
                                       : kOther;
  for (int i = 0; i < 6; ++i) r.params[i] = params[i];
}

// Relies on the caller having zeroed the block: fields not written here, such as width and length
// when no paper matches, stay 0.
void BuildPublicPart(PublicDevMode& pub, std::u16string_view printerName,
                     const DriverData& data, const IniSection& ini) {
  SetFieldText(pub.dmDeviceName, 32, printerName);
  pub.dmSpecVersion = kSpecVersion;
  pub.dmDriverVersion = kDriverVersion;
  pub.dmSize = kPublicSize;
  pub.dmDriverExtra = kPrivateSize;
  pub.dmFields = fields::kDefaults;
  const DriverItem* model = data.First(feature::kModel);
  pub.dmOrientation = model ? model->I16(46) : 0;
  pub.dmPaperSize = static_cast<int16_t>(IniInt(ini, "paper_size", 641));
  const DriverItem* match = nullptr;
  // The loop runs to the end, so if two papers share the id, the later one wins.
  for (const auto& item : data.Items(feature::kPapers)) {
    if (item.I16(paper::kId) == pub.dmPaperSize) match = &item;
  }
  if (match) {
    pub.dmPaperWidth = static_cast<int16_t>(match->I32(paper::kWidth));
    pub.dmPaperLength = static_cast<int16_t>(match->I32(paper::kLength));
    SetFieldText(pub.dmFormName, 32, match->Name());
  } else if (!data.Items(feature::kPapers).empty()) {
    SetFieldText(pub.dmFormName, 32, data.Items(feature::kPapers).back().Name());
  }
  pub.dmScale = 100;
  pub.dmCopies = 1;
  pub.dmDefaultSource = data.DefaultValue(feature::kSource);
  const DriverItem* resolution = data.Default(feature::kResolution);
  // Print quality and dmLogPixels come from the same word of the item, read as signed for one and
  // unsigned for the other.
  pub.dmPrintQuality = resolution ? resolution->I16(22) : 0;
  pub.dmLogPixels = resolution ? resolution->U16(22) : 0;
  pub.dmYResolution = resolution ? resolution->I16(24) : 0;
  const DriverItem* colour = data.Default(feature::kColour);
  pub.dmColor = colour ? colour->Value() : 0;
  pub.dmBitsPerPel = colour ? colour->U16(22) : 0;
  pub.dmDuplex = 1;
  pub.dmTTOption = static_cast<int16_t>(IniInt(ini, "TTOption", 3));
  pub.dmCollate = 0;
  const DriverItem* media = data.Default(feature::kMedia13);
  pub.dmMediaType = media ? media->U16(18) : 0;
  pub.dmDitherType = static_cast<uint16_t>(data.DefaultValue(feature::kDither));
}

void BuildPrivatePart(PrivateDevMode& p, const PublicDevMode& pub, const DriverData& data,
                      const IniSection& ini) {
  // Must come first, as it overwrites the whole part. Fields with no source below, such as the
  // pulse widths and BuzzerRepeat, keep these fixed values.
  p = FallbackPrivatePart();
  p.OptionFlags = IniOptionFlags(ini);
  p.Feature12Choice = data.DefaultValue(feature::kMedia12);
  p.Feature21Choice = data.DefaultValue(feature::kTrackBar);
  p.CutMethod = data.DefaultValue(feature::kCutMethod);
  p.Drawer1_Timing = p.Drawer2_Timing = data.DefaultValue(feature::kDrawer);
  p.Buzzer_Timing = data.DefaultValue(feature::kBuzzer);
  // With no keys set there is no cut at the start and a full cut after each page and at the end.
  p.PaperCut_StartDoc = ReadCut(ini, "PaperCut_StartDoc", 0);
  p.PaperCut_EndDoc = ReadCut(ini, "PaperCut_EndDoc", 2);
  p.PaperCut_EndPage = ReadCut(ini, "PaperCut_EndPage", 2);
  p.Mark_StartDoc = data.DefaultValue(feature::kMarkStart);
  p.Mark_EndDoc = data.DefaultValue(feature::kMarkEnd);
  p.Mark_EndPage = data.DefaultValue(feature::kMarkPage);
  p.Feature40Choice = data.DefaultValue(feature::kCutDialog);
  p.Logo_Top = p.Logo_Page = p.Logo_Bottom = data.DefaultValue(kLogo);
  p.PrinterSetting_S = data.DefaultValue(feature::kSettingS);
  p.PrinterSetting_D = data.DefaultValue(feature::kSettingD);
  const DriverItem* chosen = FindDataFilePaper(data, pub.dmPaperSize);
  p.PaperKind = chosen ? chosen->I16(paper::kKind) : 0;
  p.PrinterSetting_K = data.DefaultValue(feature::kSettingK);
  p.BuzzerPattern = data.DefaultValue(feature::kBuzzerPatterns);
  p.specifiesPaperwidth = IniInt(ini, "specifiesPaperwidth", 0);
  const int maxWidth = IniInt(ini, "MaxPaperwidth", 830);
  // A width outside the range becomes 830 and is not moved to the nearer limit: 500 and 900 both
  // give 830, while 600 stays 600.
  p.MaxPaperwidth = (maxWidth >= 580 && maxWidth <= 830) ? maxWidth : 830;
  p.output_size = static_cast<int16_t>(IniInt(ini, "output_size", 0));
  // The feature's default applies only when output_size and PaperKind are both 0, so those two
  // have to be set before this line.
  p.Feature45Choice = (p.output_size != 0 || p.PaperKind != 0)
                          ? 0 : data.DefaultValue(feature::kFeature45);
  const DriverItem* resolution = data.Default(feature::kResolution);
  p.Feature10Extra = resolution ? resolution->I16(26) : 0;
  const DriverItem* width = data.First(feature::kUserWidth);
  const DriverItem* length = data.First(feature::kUserLength);
  p.UserPaperWidth = width ? width->I16(20) : 0;
  p.UserPaperLength = length ? length->I16(20) : 0;
  // Without a model item the four margins keep the zeros of the fixed defaults.
  if (const DriverItem* model = data.First(feature::kModel)) {
    p.UserPaperMarginLeft = model->I32(28);
    p.UserPaperMarginTop = model->I32(32);
    p.UserPaperMarginRight = model->I32(36);
    p.UserPaperMarginBottom = model->I32(40);
  }
}

}  // namespace

PrivateDevMode FallbackPrivatePart() {
  PrivateDevMode p;
  // A local struct starts with indeterminate bytes; clearing it gives the reserved fields, the
  // bar-code records and all fields not listed below a defined 0.
  std::memset(&p, 0, sizeof p);
  p.Signature = kPrivateMark;
  p.PrivateFlags = private_flags::kDefault;
  // The same value that IniOptionFlags gives for a section with none of its keys.
  p.OptionFlags = options::kDefault | options::kLogoPosition;
  p.Drawer1_PulseWidth = p.Drawer2_PulseWidth = 20;
  p.Buzzer_PulseWidth = 50;
  p.PaperCut_EndDoc = p.PaperCut_EndPage = 2;
  p.PrinterSetting_D = p.PrinterSetting_K = 13;  // out of range: not sent
  p.BuzzerRepeat = 3;
  p.MaxPaperwidth = 830;
  p.Geometry.hundred = 100;
  p.Geometry.bitsPerPel = 1;
  p.Geometry.orientation = 1;
  return p;
}

bool BuildBarcodeRecords(const DriverData& data, const StringLoader* names,
                         BarcodeRecord (&records)[kBarcodeSlots]) {
  // Leaves before touching `records`, so the caller's content stays as it was.
  if (!names) return false;
  int slot = 0;
  for (const auto& item : data.Items(feature::kBarcodes)) {
    // Items past the last slot are dropped. With fewer items, the remaining slots keep what the
    // caller passed in.
    if (slot == kBarcodeSlots) break;
    BarcodeRecord r;
    std::memset(&r, 0, sizeof r);
    r.kind = item.Value();
    // A text that cannot be loaded gives an empty name, but the record still takes its slot.
    SetFieldText(r.name, 32, names->Load(item.StringId()).value_or(u""));
    SetParams(r, r.kind);
    std::memcpy(&records[slot++], &r, sizeof r);
  }
  return true;
}

void BuildDefaultDevMode(DriverDevMode& dev, std::u16string_view printerName,
                         const DriverData& data, const IniSection& ini,
                         const StringLoader* barcodeNames, const CustomPaperList& customs) {
  std::memset(&dev, 0, sizeof dev);
  BuildPublicPart(dev.pub, printerName, data, ini);
  BuildPrivatePart(dev.priv, dev.pub, data, ini);
  BarcodeRecord records[kBarcodeSlots];
  // The zeroed slots are copied in first, so that those no item fills are still defined when all
  // 30 go back.
  std::memcpy(records, dev.priv.BarcodeFonts, sizeof records);
  if (BuildBarcodeRecords(data, barcodeNames, records)) {
    std::memcpy(dev.priv.BarcodeFonts, records, sizeof records);
  }
  // Has to be last: the buzzer times follow BuzzerPattern, and the geometry follows the paper,
  // orientation, scale and resolution set above.
  UpdateDerivedSettings(dev, data, customs);
}

}  // namespace rz::driver
