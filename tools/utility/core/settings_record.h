#pragma once
// The printer's user settings as the utility holds them: model name and 33 setting bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::utility {

inline constexpr size_t kRecordImageSize = 49;
inline constexpr size_t kSettingCount = 33;
inline constexpr char kModelName[] = "RZ240";

// The settings by their number (1..33).
enum Setting : int {
  kPowerOnNotice = 1, kReceiveBuffer, kBusyCondition, kReceiveError, kAutoLineFeed, kDsrReset, kInitReset,
  kUsbSoftReset, kCoverOpenError, kErrorRecovery, kBatchComIf, kBatchOtherIf, kSerialNumberReply, kAsb, kFontB,
  kPaperWidth, kPrintSpeed, kPrintDensity, kErrorAlert, kBuzzerPattern, kBuzzerRepetition, kNvMemorySplit,
  kCutAtCoverClose, kPneDetect, kPneLength, kPneHundreds, kPneTens, kPneUnits, kBaudRate, kLineFormat, kHandshake,
  kUsbClass, kLanguageSpec
};

// The sales region the INI file names for the printer family, in its code order.
enum class SalesRegion : int { Japan, JapanK, Oversea, Yvpa, Yvb, Yvd, Yve, Oversea2 };

struct PrinterSettingsRecord {
  std::array<uint8_t, 16> modelName{};
  std::array<uint8_t, kSettingCount> settings{};

  uint8_t& operator[](Setting n) { return settings[n - 1]; }
  uint8_t operator[](Setting n) const { return settings[n - 1]; }
  bool operator==(const PrinterSettingsRecord&) const = default;

  void SetModelName(std::string_view name);
  std::string ModelName() const;  // up to the first zero byte
  std::array<uint8_t, kRecordImageSize> Image() const;
  // A shorter image leaves the rest zero; a longer one is cut.
  static PrinterSettingsRecord FromImage(const uint8_t* data, size_t size);
};

// What a run offers, fixed from the INI file.
struct SettingsOffer {
  bool fontB = true;
  bool printBuzzer = true;
  bool languageSpec = false;
  bool traditionalChinese = false;  // choice 3 of the language region
};
SettingsOffer OfferFor(SalesRegion region, bool buzzerModeOff, int chineseVariant);

// Defaults of the region; Handshake 1 when the INI's COM protocol is XON/XOFF.
PrinterSettingsRecord DefaultSettings(SalesRegion region, bool xonXoff);
// The highest index the range check allows for setting n.
uint8_t SettingMaximum(Setting n);
// True when every setting byte is within its range.
bool SettingsInRange(const PrinterSettingsRecord& record);
// "(%dcm)" from the PNE digits, or the unset text when the number is 0.
std::u16string PneText(const PrinterSettingsRecord& record, std::u16string_view unsetText);
// NV graphics capacity of a memory split: 384 KB plus 64 KB per step.
uint32_t NvGraphicsCapacity(uint8_t split);

// Where a setting sits on the setup pages: page flag and position (0 first).
struct SettingPlace {
  uint32_t pageFlag;
  int position;
};
SettingPlace PlaceOf(Setting n);

}  // namespace rz::utility
