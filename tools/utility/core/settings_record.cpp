/*
 * Keeps the rules of the settings record: its byte image, its defaults for each sales region, the
 * allowed range of each setting and the settings page it appears on. The tables of maxima and
 * defaults follow the order of the setting numbers, with setting n at position n - 1, so a new
 * setting needs an entry at the same position in both. Loading an image does not check ranges;
 * SettingsInRange is the separate test for that.
 */
#include "settings_record.h"

#include <algorithm>
#include <cstring>

namespace rz::utility {
namespace {

constexpr std::array<uint8_t, kSettingCount> kMaxima{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 8,
                                                     6, 2, 4, 5, 3, 1, 1, 3, 9, 9, 9, 6, 4, 1, 1, 3};
constexpr std::array<uint8_t, kSettingCount> kDefaults{0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 8,
                                                       3, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 6, 2, 0, 0, 0};

// The same bits select the page title in the message texts, so both places must change together.
constexpr uint32_t kPage101 = 0x4000000, kPage102 = 0x2000000, kPage103 = 0x1000000, kPage104 = 0x800000,
                   kPage105 = 0x400000;

}  // namespace

void PrinterSettingsRecord::SetModelName(std::string_view name) {
  // Clearing first removes the rest of a longer earlier name. A name that fills the array has no
  // zero after it, and ModelName then reads to the array's end.
  modelName.fill(0);
  std::copy_n(name.begin(), std::min(name.size(), modelName.size()), modelName.begin());
}

std::string PrinterSettingsRecord::ModelName() const {
  const auto end = std::find(modelName.begin(), modelName.end(), uint8_t{0});
  return std::string(modelName.begin(), end);
}

std::array<uint8_t, kRecordImageSize> PrinterSettingsRecord::Image() const {
  std::array<uint8_t, kRecordImageSize> image{};
  std::copy(modelName.begin(), modelName.end(), image.begin());
  std::copy(settings.begin(), settings.end(), image.begin() + modelName.size());
  return image;
}

PrinterSettingsRecord PrinterSettingsRecord::FromImage(const uint8_t* data, size_t size) {
  // Missing bytes stay zero, bytes past the image size are ignored, and a null pointer gives a
  // record of zeros.
  std::array<uint8_t, kRecordImageSize> image{};
  if (data) std::memcpy(image.data(), data, std::min(size, image.size()));
  PrinterSettingsRecord record;
  std::copy_n(image.begin(), record.modelName.size(), record.modelName.begin());
  std::copy_n(image.begin() + record.modelName.size(), kSettingCount, record.settings.begin());
  return record;
}

SettingsOffer OfferFor(SalesRegion region, bool buzzerModeOff, int chineseVariant) {
  SettingsOffer offer;
  offer.fontB = !(region == SalesRegion::Yvpa || region == SalesRegion::Yvb || region == SalesRegion::Yvd || region == SalesRegion::Yve);
  offer.printBuzzer = region != SalesRegion::Japan && !buzzerModeOff;
  // Variant 0 offers the language setting without traditional Chinese, variant 1 offers both, and
  // any other number offers neither.
  offer.languageSpec = chineseVariant == 0 || chineseVariant == 1;
  offer.traditionalChinese = chineseVariant == 1;
  return offer;
}

PrinterSettingsRecord DefaultSettings(SalesRegion region, bool xonXoff) {
  PrinterSettingsRecord record;
  record.SetModelName(kModelName);
  // The common defaults come first because the assignment replaces all settings; the changes for
  // region and handshake must follow it. Yvpa, for example, ends with power-on notice 1, paper
  // width 2 and cut at cover close 1.
  record.settings = kDefaults;
  const bool yv = region == SalesRegion::Yvpa || region == SalesRegion::Yvb || region == SalesRegion::Yvd || region == SalesRegion::Yve;
  if (yv) record[kPowerOnNotice] = 1;
  if (region == SalesRegion::Yvpa) record[kPaperWidth] = 2;
  if (region == SalesRegion::Yvb) record[kPaperWidth] = 1;
  if (region == SalesRegion::Oversea || region == SalesRegion::Yvpa || region == SalesRegion::Yvb || region == SalesRegion::Oversea2) {
    record[kCutAtCoverClose] = 1;
  }
  record[kPrintSpeed] = 8;
  if (xonXoff) record[kHandshake] = 1;
  return record;
}

uint8_t SettingMaximum(Setting n) { return kMaxima[n - 1]; }

bool SettingsInRange(const PrinterSettingsRecord& record) {
  for (size_t i = 0; i < kSettingCount; ++i) {
    if (record.settings[i] > kMaxima[i]) return false;
  }
  return true;
}

std::u16string PneText(const PrinterSettingsRecord& record, std::u16string_view unsetText) {
  // The three digits form one number without leading zeros: 1, 2, 5 give "(125cm)" and 0, 0, 7
  // give "(7cm)".
  const int number = record[kPneHundreds] * 100 + record[kPneTens] * 10 + record[kPneUnits];
  if (number == 0) return std::u16string(unsetText);
  std::u16string text = u"(";
  for (char c : std::to_string(number)) text += static_cast<char16_t>(c);
  return text + u"cm)";
}

// Starts at 384 KB and adds 64 KB per step, so split 3 gives 589824 bytes; higher splits count as
// 3.
uint32_t NvGraphicsCapacity(uint8_t split) { return 393216u + 65536u * std::min<uint8_t>(split, 3); }

SettingPlace PlaceOf(Setting n) {
  // The tests rely on the order of the setting numbers, each one catching what the earlier ones
  // let through. The place is the distance from the page's first setting, except for
  // kLanguageSpec, which is set to 3, and the numbers after kPneLength up to kPneUnits, which
  // share place 7.
  if (n <= kUsbSoftReset) return {kPage101, n - kPowerOnNotice};
  if (n <= kFontB) return {kPage102, n - kCoverOpenError};
  if (n == kLanguageSpec) return {kPage103, 3};
  if (n <= kPrintDensity) return {kPage103, n - kPaperWidth};
  if (n <= kPneLength) return {kPage104, n - kErrorAlert};
  if (n <= kPneUnits) return {kPage104, 7};
  return {kPage105, n - kBaudRate};
}

}  // namespace rz::utility
