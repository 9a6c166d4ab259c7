/*
 * Translates the settings record into the printer's setting commands and the printer's answers
 * back into the record. BuildSettingsCommands writes memory switches, then customised values, then
 * serial settings; ReadSwitch and ReadValue undo the first two groups. Both directions use the
 * same switch table and paper column list, so a change there affects writing and reading alike.
 * The formulas for the other values are written out twice and must be kept as exact inverses.
 */
#include "printer_form.h"

#include <string>

namespace rz::utility {
namespace {

// A setting carried by one character of a memory switch; "1" for index 0 unless `oneForIndexOne`.
struct SwitchBit {
  Setting setting;
  uint8_t number;
  int character;
  bool oneForIndexOne;
};
// Each row holds the setting, the switch number, the character position from 1 to 8 and the
// polarity. kReceiveBuffer at index 0 puts "1" in character 7 of switch 1, while kReceiveError
// needs index 1 to put "1" in character 5. A row with a new switch number is sent only if that
// number is also in kSwitchNumbers.
constexpr SwitchBit kSwitchBits[] = {
    {kPowerOnNotice, 1, 8, false},    {kReceiveBuffer, 1, 7, false},    {kBusyCondition, 1, 6, false},
    {kReceiveError, 1, 5, true},      {kAutoLineFeed, 1, 4, false},     {kDsrReset, 1, 2, false},
    {kInitReset, 1, 1, false},        {kUsbSoftReset, 2, 8, false},     {kCoverOpenError, 8, 1, true},
    {kErrorRecovery, 126, 8, false},  {kBatchComIf, 127, 8, false},     {kBatchOtherIf, 125, 8, false},
    {kSerialNumberReply, 126, 6, true}, {kAsb, 127, 7, false},          {kFontB, 126, 5, true},
    {kCutAtCoverClose, 127, 6, false}, {kPneDetect, 126, 7, false},     {kUsbClass, 126, 3, false},
};

constexpr int kPaperColumns[] = {48, 42, 35, 32};
constexpr const char* kBaudTexts[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};

usersetting::ValueRecord Value(uint8_t number, int value) {
  return {number, static_cast<int16_t>(value)};
}

int LanguageSpecValue(uint8_t index, const SettingsOffer& offer) {
  // Index 3 stands for one of two printer values, chosen by the offer; ReadValue makes the same
  // choice when reading back.
  if (index < 3) return index;
  return offer.traditionalChinese ? 3 : 4;
}

void Append(usersetting::Bytes& out, const usersetting::Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void AppendSerial(usersetting::Bytes& out, usersetting::SerialSetting setting, const char* text) {
  // A setting for which no command can be built is left out without an error.
  if (auto command = usersetting::SetSerialSetting(setting, text)) Append(out, *command);
}

}  // namespace

usersetting::SwitchRecord SwitchOf(uint8_t number, const PrinterSettingsRecord& record, const SettingsOffer& offer) {
  usersetting::SwitchRecord sw;
  sw.number = number;
  for (const SwitchBit& bit : kSwitchBits) {
    // Characters that no row fills, and font B when it is not offered, stay as SwitchRecord
    // initialises them.
    if (bit.number != number || (bit.setting == kFontB && !offer.fontB)) continue;
    const bool indexZero = record[bit.setting] == 0;
    sw.Put(bit.character, bit.oneForIndexOne ? !indexZero : indexZero);
  }
  return sw;
}

usersetting::Bytes BuildSettingsCommands(const PrinterSettingsRecord& record, const SettingsOffer& offer,
                                         bool portHasSevenDataBits) {
  usersetting::Bytes out;
  std::vector<usersetting::SwitchRecord> switches;
  for (uint8_t number : kSwitchNumbers) switches.push_back(SwitchOf(number, record, offer));
  Append(out, *usersetting::SetMemorySwitches(switches));

  // An index outside the column list falls back to 0, which is 48 columns.
  const uint8_t width = record[kPaperWidth] < 4 ? record[kPaperWidth] : 0;
  // The split is counted backwards: index 0 is sent as 4 and index 3 as 1. Density is centred on
  // index 3: index 3 is sent as 0 and index 0 as -6.
  Append(out, *usersetting::SetCustomValues({Value(1, 4 - record[kNvMemorySplit]),
                                             Value(3, kPaperColumns[width]),
                                             Value(5, 2 * (record[kPrintDensity] - 3)),
                                             Value(6, record[kPrintSpeed] + 1),
                                             Value(124, record[kErrorAlert] + 1)}));
  if (offer.languageSpec) {
    Append(out, *usersetting::SetCustomValues({Value(123, LanguageSpecValue(record[kLanguageSpec], offer))}));
  }
  if (offer.printBuzzer) {
    Append(out, *usersetting::SetCustomValues({Value(125, record[kBuzzerPattern] + 1),
                                               Value(126, record[kBuzzerRepetition])}));
  }

  const uint8_t baud = record[kBaudRate] < 7 ? record[kBaudRate] : 6;
  AppendSerial(out, usersetting::SerialSetting::BaudRate, kBaudTexts[baud]);
  const uint8_t format = record[kLineFormat];
  // Formats 0 and 1 have 7 data bits, 2 to 4 have 8. Even parity is 2 here but 1 in
  // SerialSettings, so the two codings must not be mixed.
  const char* dataBits = format < 2 ? "7" : "8";
  // The printer's parity codes: 0 none, 1 odd, 2 even.
  const char* parity = (format == 0 || format == 3) ? "2" : (format == 1 || format == 4) ? "1" : "0";
  // The order follows the format the port has now, not the one in the record being sent.
  if (portHasSevenDataBits) {
    AppendSerial(out, usersetting::SerialSetting::DataBits, dataBits);
    AppendSerial(out, usersetting::SerialSetting::Parity, parity);
  } else {
    AppendSerial(out, usersetting::SerialSetting::Parity, parity);
    AppendSerial(out, usersetting::SerialSetting::DataBits, dataBits);
  }
  AppendSerial(out, usersetting::SerialSetting::FlowControl, record[kHandshake] ? "1" : "0");
  return out;
}

// Stops at the first character that is neither "0" nor "1". Settings from earlier rows are already
// stored by then, so the record may be partly updated when a setting is returned.
std::optional<Setting> ReadSwitch(uint8_t number, const uint8_t (&characters)[8], PrinterSettingsRecord& record) {
  for (const SwitchBit& bit : kSwitchBits) {
    if (bit.number != number) continue;
    const uint8_t c = characters[bit.character - 1];
    if (c != '0' && c != '1') return bit.setting;
    const bool one = c == '1';
    record[bit.setting] = static_cast<uint8_t>(bit.oneForIndexOne ? one : !one);
  }
  return std::nullopt;
}

bool ReadValue(uint8_t number, long value, const SettingsOffer& offer, PrinterSettingsRecord& record) {
  // The range is checked before narrowing to a byte; otherwise 256 would be stored as 0. A refused
  // value leaves the record unchanged.
  auto store = [&](Setting setting, long index) {
    if (index < 0 || index > SettingMaximum(setting)) return false;
    record[setting] = static_cast<uint8_t>(index);
    return true;
  };
  switch (number) {
    case 1: return value >= 1 && store(kNvMemorySplit, 4 - value);
    case 3:
      for (int i = 0; i < 4; ++i) {
        if (kPaperColumns[i] == value) return store(kPaperWidth, i);
      }
      return false;
    case 5: {
      // Negative densities come back as unsigned 16-bit numbers: 65530 becomes -6 and then index
      // 0. Odd values are refused first, because halving would round them to a neighbouring index.
      const long signedValue = value >= 32768 ? value - 65536 : value;
      return signedValue % 2 == 0 && store(kPrintDensity, signedValue / 2 + 3);
    }
    case 6: return store(kPrintSpeed, value - 1);
    case 123:
      if (value >= 0 && value <= 2) return store(kLanguageSpec, value);
      // Only the value that belongs to the current offer is accepted: with traditional Chinese 3
      // gives index 3 and 4 is refused, otherwise the reverse.
      return value == (offer.traditionalChinese ? 3 : 4) && store(kLanguageSpec, 3);
    case 124: return store(kErrorAlert, value - 1);
    case 125: return store(kBuzzerPattern, value - 1);
    case 126: return store(kBuzzerRepetition, value);
    default: return false;
  }
}

}  // namespace rz::utility
