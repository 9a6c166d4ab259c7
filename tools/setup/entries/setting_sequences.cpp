/*
 * Builds the byte sequences that teach a printer its settings, plus the buzzer command. Both
 * builders open user setting mode, add memory switches and customised values, add the serial line
 * where it applies, and close the mode. Values come from the stored entry or from the dialog's
 * choices, as the fromEntry or batch flag decides, but some are read from one source in both
 * cases. The lookup functions translate texts and indexes into the printer's numbers.
 */
#include "setting_sequences.h"

#include "setting_tables.h"

namespace rz::setup {
namespace {

using usersetting::SwitchRecord;
using usersetting::ValueRecord;

// The first character goes to bits[0]. Characters beyond the record are ignored, and missing ones
// leave the bits as SwitchRecord sets them.
SwitchRecord Switch(std::uint8_t number, std::string_view characters) {
  SwitchRecord record{number};
  for (std::size_t i = 0; i < record.bits.size() && i < characters.size(); ++i) {
    record.bits[i] = static_cast<usersetting::Bit>(characters[i]);
  }
  return record;
}

std::string Chars(std::initializer_list<char> characters) { return std::string(characters); }

char Flag(bool on) { return on ? '1' : '0'; }

void Append(Bytes& out, const Bytes& command) { out.insert(out.end(), command.begin(), command.end()); }

// Function 11 for the serial line of combos 1006 and 1007.
void AppendSerialLine(Bytes& out, const DialogChoices& choices) {
  using usersetting::SerialSetting;
  Append(out, *usersetting::SetSerialSetting(SerialSetting::BaudRate, BaudDigits(choices.baudIndex)));
  // Parity and data bits come from the same format index, so they must be sent as a pair to match
  // the chosen format.
  Append(out, *usersetting::SetSerialSetting(SerialSetting::Parity,
                                             std::string(1, ParityCharacter(choices.formatIndex))));
  Append(out, *usersetting::SetSerialSetting(SerialSetting::FlowControl, "1"));
  Append(out, *usersetting::SetSerialSetting(SerialSetting::DataBits,
                                             std::string(1, DataBitsCharacter(choices.formatIndex))));
}

ValueRecord Value(std::uint8_t number, int value) { return {number, static_cast<std::int16_t>(value)}; }

}  // namespace

Bytes BuildRZ240Settings(const CDeviceEntry& entry, const DialogChoices& choices, bool serial, bool fromEntry) {
  // An entry spells these switches as "E", while the dialog holds them as booleans.
  const bool pne = fromEntry ? entry[kPNESense] == "E" : choices.pneEnable;
  const bool cutAtClose = fromEntry ? entry[kCutAtCoverClose] == "E" : choices.cutAtCoverClose;
  // These two have no counterpart in DialogChoices and come from the entry in both modes. Recovery
  // is inverted: mode "1" is sent as '0'.
  const char p = Flag(entry[kPowerOnNotify] == "1");
  const char r = entry[kErrorRecoveryMode] == "1" ? '0' : '1';
  Bytes out = usersetting::EnterUserSetting();
  // With paper-near-end sensing on and recovery mode "1", switch 126 becomes "22120010".
  Append(out, *usersetting::SetMemorySwitches({
                  Switch(1, "0020010" + Chars({p})),
                  Switch(2, "22222221"),
                  Switch(8, "02222222"),
                  Switch(125, "22222220"),
                  Switch(126, "221200" + Chars({Flag(pne), r})),
                  Switch(127, "22222" + Chars({Flag(cutAtClose), '1', serial ? '0' : '2'})),
              }));

  // An index means nothing without this: 2 is Font C of the first paper when Font C exists, and
  // Font A of the second when it does not.
  const bool fontCAbsent = entry[kFuncFontC] == "D";
  std::vector<ValueRecord> values = {
      Value(1, 4),
      Value(3, fromEntry ? Rz240WidthFromEntry(entry[kRecLineCharsList], entry[kRecLineChars])
                         : Rz240WidthFromIndex(choices.columnsIndex, fontCAbsent)),
      Value(5, DensityValue(fromEntry ? entry[kPrintLevel] : choices.printLevel)),
      Value(6, Rz240SpeedValue(fromEntry ? entry[kPrintSpeed] : choices.printSpeed)),
  };
  // Without a language function the value is left out altogether rather than sent as a default.
  if (entry[kFuncLanguageSpec] != "D") {
    values.push_back(Value(123, LanguageValue(fromEntry ? entry[kLanguageSpec] : choices.languageSpec)));
  }
  values.push_back(Value(124, ErrorAlertValue(fromEntry ? entry[kErrorAlert] : choices.errorAlert)));
  // The entry decides whether there is a buzzer, even when the values themselves come from the
  // dialog.
  if (entry[kBuzzerRepetition] != "D") {
    values.push_back(Value(125, BuzzerIntervalValue(fromEntry ? entry[kBuzzerInterval] : choices.buzzerInterval)));
    values.push_back(
        Value(126, BuzzerRepetitionValue(fromEntry ? entry[kBuzzerRepetition] : choices.buzzerRepetition)));
  }
  Append(out, *usersetting::SetCustomValues(values));
  // The line settings are taken from the dialog's combos, so a sequence built from an entry does
  // not carry them.
  if (serial && !fromEntry) AppendSerialLine(out, choices);
  Append(out, usersetting::EndUserSetting());
  return out;
}

Bytes BuildOtherModelSettings(const CDeviceEntry& entry, const DialogChoices& choices, Model model,
                              std::string_view deviceName, bool serial, bool batch) {
  using Cutter = DialogChoices::Cutter;
  // Decides which command carries the cutter choice: customised value 127 further down if set,
  // otherwise the u position of switch 126.
  const bool dependCut = entry[kDependCutCommand] == "T";
  const char p = Flag(entry[kPowerOnNotify] == "1");
  char x = '2';
  if (model == Model::KM735) {
    // The condition covers both comparisons after the colon, so the dialog's text may be "E" or
    // "Enable".
    x = Flag(batch ? entry[kErrorAlert] == "E" : choices.errorAlert == "E" || choices.errorAlert == "Enable");
  }
  // A batch run sends '0' for i and r whatever the entry says.
  const char i = batch || entry[kProcessID] == "S" ? '0' : '1';
  // Without DependCutCommand, Command is sent like Full, as '1'.
  const char u = dependCut ? '2' : (choices.cutter == Cutter::Partial ? '0' : '1');
  const char r = batch || entry[kErrorRecoveryMode] == "1" ? '0' : '1';
  // The batch print flag travels in switch 127 on a serial line and in switch 125 otherwise; the
  // position not used gets '2'.
  const char b = serial ? Flag(choices.batchPrintEnable) : '2';

  std::vector<SwitchRecord> switches = {
      Switch(1, batch ? std::string("00200101") : "0020010" + Chars({p})),
      Switch(2, "22222221"),
      Switch(8, batch ? std::string("02022222") : "02" + Chars({Flag(!choices.bmCheckEnable)}) + "22222"),
  };
  // This record and the later one for switch 125 fill different positions: the fifth here, the
  // third, seventh and eighth there.
  if (model == Model::KM738) switches.push_back(Switch(125, "2222" + Chars({Flag(!choices.autoLogoEnable)}) + "222"));
  switches.push_back(Switch(126, Chars({x, i, '1', u, '0', '0', Flag(choices.pneEnable), r})));
  switches.push_back(Switch(127, Chars({Flag(choices.blackMarkEnable), '2', '0', Flag(choices.bmFeedCutEnable), '2',
                                        '2', '2', b})));
  Bytes out = usersetting::EnterUserSetting();
  Append(out, *usersetting::SetMemorySwitches(switches));
  const char b2 = serial ? '2' : Flag(choices.batchPrintEnable);
  Append(out, *usersetting::SetMemorySwitches({Switch(
                  125, "22" + Chars({Flag(!choices.rollPaperPE), '2', '2', '2', Flag(!choices.rollPaperUninstall), b2}))}));

  std::vector<ValueRecord> values = {Value(1, 4), Value(2, 7)};
  // The KM-66D gets no width value, because its columns follow from the paper layout and not from
  // a table index.
  if (!IsKm66dName(deviceName)) {
    values.push_back(Value(3, OtherWidthFromIndex(model, choices.columnsIndex, entry[kFuncFontC] == "D")));
  }
  // The density, speed and power values come from the dialog's choices in a batch run too, so the
  // caller has to fill them; only the buzzer values switch to the entry.
  values.push_back(Value(5, DensityValue(choices.printLevel)));
  values.push_back(Value(6, SpeedLevelValue(choices.printSpeed)));
  values.push_back(Value(97, choices.powerSave));
  values.push_back(Value(116, choices.mono ? 0x0001 : 0x0101));
  values.push_back(Value(118, DensityValue(choices.blackLevel)));
  if (model == Model::KM738) values.push_back(Value(122, TofAtAutoLogoValue(choices.tofAtAutoLogo)));
  if (model == Model::KM735) {
    values.push_back(Value(125, BuzzerIntervalValue(batch ? entry[kBuzzerInterval] : choices.buzzerInterval)));
    values.push_back(Value(126, BuzzerRepetitionValue(batch ? entry[kBuzzerRepetition] : choices.buzzerRepetition)));
  }
  Append(out, *usersetting::SetCustomValues(values));
  if (dependCut) {
    // Here Command has a value of its own: 0, against 1 for Partial and 2 for Full.
    const int c = choices.cutter == Cutter::Command ? 0 : choices.cutter == Cutter::Partial ? 1 : 2;
    Append(out, *usersetting::SetCustomValues({Value(127, c)}));
  }
  if (serial && !batch) AppendSerialLine(out, choices);
  Append(out, usersetting::EndUserSetting());
  return out;
}

Bytes BuzzerCommand(int pattern, int repetitions) {
  static constexpr std::uint8_t kTimes[5][2] = {{20, 60}, {70, 70}, {100, 100}, {5, 25}, {15, 25}};
  std::uint8_t on = 70;
  std::uint8_t off = 70;
  // An unknown pattern keeps 70 and 70, the same times as pattern 1.
  if (pattern >= 0 && pattern < 5) {
    on = kTimes[pattern][0];
    off = kTimes[pattern][1];
  }
  // Counts outside 1 to 5 become 3 instead of the nearest limit, so pattern 3 with 9 repetitions
  // gives 5, 25 and 3.
  const auto count = static_cast<std::uint8_t>(repetitions >= 1 && repetitions <= 5 ? repetitions : 3);
  return {0x1B, 0x70, 0x03, on, off, count};
}

}  // namespace rz::setup
