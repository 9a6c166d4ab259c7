/*
 * Turns printer settings held as text into the command bytes that configure the printer.
 * BuildPrinterSettingBlock picks one of two layouts by device name and port. Each layout gathers
 * memory switch records, written as eight characters per switch, and numbered value records, adds
 * the line parameters on a serial port, and wraps the commands with SettingSequence. The small
 * code functions map a setting's text to its number and fall back to a fixed code when the text is
 * unknown.
 */
#include "opos/link/printer_setting_block.h"

#include <array>
#include <initializer_list>
#include <string>

#include "user_setting_commands.h"

namespace rz::opos {
namespace {

using usersetting::Bytes;
using usersetting::SwitchRecord;
using usersetting::ValueRecord;

bool Holds(std::string_view value, std::string_view part) { return value.find(part) != std::string_view::npos; }

bool HoldsAny(std::string_view value, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (Holds(value, part)) return true;
  }
  return false;
}

char Flag(bool on) { return on ? '1' : '0'; }

// Index (from `first`) of the first of `texts` that the value holds; `none` when none.
int FirstHeld(std::string_view value, std::initializer_list<std::string_view> texts, int first, int none) {
  int index = first;
  for (std::string_view text : texts) {
    if (Holds(value, text)) return index;
    ++index;
  }
  return none;
}

// Value records whose high byte is 0, from a code.
ValueRecord Value(std::uint8_t number, int low) { return ValueRecord{number, static_cast<std::int16_t>(low)}; }

void Append(Bytes& out, const Bytes& command) { out.insert(out.end(), command.begin(), command.end()); }

// Finds rate, parity and data bits by searching the protocol text. For example "19200,E,7,1,p"
// gives rate 19200, parity "2" and data bits "7". Flow control is "1" whatever the text says.
void AppendSerialParameters(Bytes& out, std::string_view protocol) {
  using usersetting::SerialSetting;
  const std::array<std::string_view, 6> rates = {"2400", "4800", "9600", "19200", "38400", "57600"};
  // Stays in force when none of the listed rates is found, so an unknown rate also becomes 115200.
  std::string_view rate = "115200";
  for (std::string_view candidate : rates) {
    if (Holds(protocol, candidate)) {
      rate = candidate;
      break;
    }
  }
  // Kept for the N forms and for a text that matches no form; the latter also ends up with 7 data
  // bits.
  std::string_view parity = "0";
  if (HoldsAny(protocol, {"O,8,1,x", "O,8,1,p", "O,7,1,x", "O,7,1,p"})) {
    parity = "1";
  } else if (HoldsAny(protocol, {"E,8,1,x", "E,8,1,p", "E,7,1,x", "E,7,1,p"})) {
    parity = "2";
  }
  const bool eightBits = HoldsAny(protocol, {"O,8,1,x", "O,8,1,p", "E,8,1,x", "E,8,1,p", "N,8,1,x", "N,8,1,p"});
  Append(out, *usersetting::SetSerialSetting(SerialSetting::BaudRate, rate));
  Append(out, *usersetting::SetSerialSetting(SerialSetting::Parity, parity));
  Append(out, *usersetting::SetSerialSetting(SerialSetting::FlowControl, "1"));
  Append(out, *usersetting::SetSerialSetting(SerialSetting::DataBits, eightBits ? "8" : "7"));
}

std::string PowerOnSwitch(const CPrinterSettings& s) { return std::string("0020010") + Flag(s.powerOnNotify == "1"); }

// Inverted on purpose of the switch: mode "1" gives '0', any other text '1'.
char RecoveryCharacter(const CPrinterSettings& s) { return s.errorRecoveryMode == "1" ? '0' : '1'; }

// Each text must come to eight characters, one per switch position. With pneSense set and recovery
// mode "1", switch 126 is "22120010"; on a serial port with cutAtCoverClose "E", switch 127 is
// "22222110".
std::vector<SwitchRecord> Rz240Switches(const CPrinterSettings& s, bool serial) {
  return {SwitchFromText(1, PowerOnSwitch(s)),
          SwitchFromText(2, "22222221"),
          SwitchFromText(8, "02222222"),
          SwitchFromText(125, "22222220"),
          SwitchFromText(126, std::string("221200") + Flag(s.pneSense) + RecoveryCharacter(s)),
          SwitchFromText(127, std::string("22222") + Flag(s.cutAtCoverClose == "E") + '1' + (serial ? '0' : '2'))};
}

std::vector<ValueRecord> Rz240Values(const CPrinterSettings& s) {
  std::vector<ValueRecord> values = {Value(1, 4), Value(3, LineWidthCode(s.lineCharacters, false)),
                                     ValueRecord{5, DensityCode(s.printLevel)},
                                     Value(6, Rz240SpeedCode(s.printSpeed))};
  // With "D" the record is left out altogether rather than sent with a default; the two buzzer
  // values below follow the same rule.
  if (s.funcLanguageSpec != "D") values.push_back(Value(123, FirstHeld(s.languageSpec, {"0", "1", "2", "3", "4"}, 0, 0)));
  values.push_back(Value(124, FirstHeld(s.errorAlert, {"N", "O", "C"}, 1, 1)));
  if (s.buzzerRepetition != "D") {
    values.push_back(Value(125, FirstHeld(s.buzzerInterval, {"1", "2", "3", "4", "5"}, 1, 2)));
    values.push_back(Value(126, BuzzerRepetitionCode(s.buzzerRepetition, true)));
  }
  return values;
}

bool IsKm738(std::string_view deviceName) {
  return HoldsAny(deviceName, {"KM738SER", "KM738PAR", "KM738LAN", "KM738USB"});
}

std::vector<SwitchRecord> GeneralSwitches(const CPrinterSettings& s, std::string_view deviceName, bool serial) {
  std::vector<SwitchRecord> switches = GeneralFirstSwitches(s, IsKm738(deviceName));
  const char first = Holds(deviceName, "KM735LAN") ? Flag(s.errorAlert == "E") : '2';
  // The cutter mode goes out by one route: in switch 126 when dependCutCommand is "F", as value
  // 127 in GeneralValues when it is "T", and by neither for other texts.
  const char cut = s.dependCutCommand == "F" ? Flag(s.cuterMode != "P") : '2';
  switches.push_back(GeneralSwitch126(s, first, cut));
  // batchPrint sits in this switch on a serial port; on the others GeneralSecondSwitch carries it
  // in switch 125.
  switches.push_back(GeneralSwitch127(s, serial ? Flag(s.batchPrint == "E") : '2'));
  return switches;
}

// Goes out in a command of its own, as the KM738 names already have a record for switch 125 in the
// first one. The two fill different positions: the fifth there, the third, seventh and eighth
// here. On a serial port with both roll settings "0" the text is "22022202".
SwitchRecord GeneralSecondSwitch(const CPrinterSettings& s, bool serial) {
  return SwitchFromText(125, std::string("22") + Flag(s.rollPaperUnitPE != "0") + "222" + Flag(s.rollPaperUnit != "0") +
                         (serial ? '2' : Flag(s.batchPrint == "E")));
}

std::vector<ValueRecord> GeneralValues(const CPrinterSettings& s, std::string_view deviceName, bool parallel) {
  std::vector<ValueRecord> values = GeneralFirstValues(s, parallel);
  if (IsKm738(deviceName)) {
    int logo = 115;
    // "11.5" must be tested first because it contains "1.5"; otherwise it would yield 15 instead
    // of 115. A text with none of the three also keeps 115.
    if (!Holds(s.vedadAutoLogo, "11.5")) {
      if (Holds(s.vedadAutoLogo, "4.5")) {
        logo = 45;
      } else if (Holds(s.vedadAutoLogo, "1.5")) {
        logo = 15;
      }
    }
    values.push_back(Value(122, logo));
  }
  if (Holds(deviceName, "KM735LAN")) {
    values.push_back(Value(125, ExactTextIndex(s.buzzerInterval, {"1", "2", "3", "4", "5"}, 1, 2)));
    values.push_back(Value(126, BuzzerRepetitionCode(s.buzzerRepetition, false)));
  }
  if (s.dependCutCommand == "T") values.push_back(Value(127, ExactTextIndex(s.cuterMode, {"P", "F"}, 1, 0)));
  return values;
}

void AppendGeneralBlock(const CPrinterSettings& s, std::string_view deviceName, SettingPort port, Bytes& out) {
  const bool serial = port == SettingPort::Serial;
  const bool parallel = port == SettingPort::Parallel;
  std::vector<Bytes> commands = {*usersetting::SetMemorySwitches(GeneralSwitches(s, deviceName, serial)),
                                 *usersetting::SetMemorySwitches({GeneralSecondSwitch(s, serial)}),
                                 *usersetting::SetCustomValues(GeneralValues(s, deviceName, parallel))};
  // The serial commands are joined into one element and placed last, behind the switches and
  // values.
  if (serial) {
    Bytes parameters;
    AppendSerialParameters(parameters, s.protocol);
    commands.push_back(parameters);
  }
  Append(out, usersetting::SettingSequence(commands));
}

}  // namespace

std::vector<SwitchRecord> GeneralFirstSwitches(const CPrinterSettings& s, bool km738) {
  std::vector<SwitchRecord> switches = {
      SwitchFromText(1, PowerOnSwitch(s)), SwitchFromText(2, "22222221"),
      SwitchFromText(8, std::string("02") + Flag(s.bmCheckAtPowerOn != "E") + "22222")};
  if (km738) switches.push_back(SwitchFromText(125, std::string("2222") + Flag(s.autoLogoPrint != "E") + "222"));
  return switches;
}

// The callers choose the first and fourth characters. With '2' for both, processId "S", pneSense
// off and recovery mode not "1", the text is "20120001".
SwitchRecord GeneralSwitch126(const CPrinterSettings& s, char first, char cut) {
  std::string sw126(1, first);
  sw126 += Flag(s.processId != "S");
  sw126 += '1';
  sw126 += cut;
  sw126 += "00";
  sw126 += Flag(s.pneSense);
  sw126 += RecoveryCharacter(s);
  return SwitchFromText(126, sw126);
}

// The caller chooses the eighth character. With blackMarkEnabled "T", bmFeedCut "E" and '2' as
// last, the text is "12012222".
SwitchRecord GeneralSwitch127(const CPrinterSettings& s, char last) {
  return SwitchFromText(127, std::string(1, Flag(s.blackMarkEnabled == "T")) + "20" + Flag(s.bmFeedCut == "E") + "222" +
                                 last);
}

std::vector<ValueRecord> GeneralFirstValues(const CPrinterSettings& s, bool parallel) {
  return {Value(1, 4),
          Value(2, 7),
          Value(3, LineWidthCode(s.lineCharacters, parallel)),
          ValueRecord{5, DensityCode(s.printLevel)},
          Value(6, ExactTextIndex(s.printSpeed, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 1, 9)),
          Value(97, ExactTextIndex(s.powerSave, {"S", "1", "2"}, 0, 0)),
          Value(116, s.capRec2Color == "F" ? 0x0001 : 0x0101),
          ValueRecord{118, DensityCode(s.blackLevel)}};
}

// The first character goes to bits[0]. The character code itself becomes the Bit, so '1' is stored
// as 0x31, not as 1. Surplus characters are ignored, and positions without one keep the record's
// initial value.
SwitchRecord SwitchFromText(std::uint8_t number, std::string_view characters) {
  SwitchRecord record{number};
  for (std::size_t i = 0; i < record.bits.size() && i < characters.size(); ++i) {
    record.bits[i] = static_cast<usersetting::Bit>(characters[i]);
  }
  return record;
}

// Compares whole texts, unlike FirstHeld. This matters for lists such as the print speeds 1 to 11,
// where a search for "1" would also hit "10" and "11".
int ExactTextIndex(std::string_view value, std::initializer_list<std::string_view> texts, int first, int none) {
  int index = first;
  for (std::string_view text : texts) {
    if (value == text) return index;
    ++index;
  }
  return none;
}

// The code is the number of characters itself: "42" has index 2 and gives 0x2A, which is 42. An
// unknown text gives 30 on the parallel port and 48 elsewhere.
std::uint8_t LineWidthCode(std::string_view lineCharacters, bool parallel) {
  const int code = ExactTextIndex(lineCharacters, {"53", "48", "42", "36", "35", "32"}, 0, -1);
  constexpr std::array<std::uint8_t, 6> kCodes = {0x35, 0x30, 0x2A, 0x24, 0x23, 0x20};
  if (code < 0) return parallel ? 0x1E : 0x30;
  return kCodes[static_cast<std::size_t>(code)];
}

// Steps of 5 around "100", which has index 6 and gives 0; "70" gives -6 and "130" gives 6. An
// unknown text counts as "100".
std::int16_t DensityCode(std::string_view value) {
  const int index =
      FirstHeld(value, {"70", "75", "80", "85", "90", "95", "100", "105", "110", "115", "120", "125", "130"}, 0, -1);
  return static_cast<std::int16_t>(index < 0 ? 0 : index - 6);
}

// Codes start at 1 for "100" and rise by one per step of 10; an unknown text gets 9, the same as
// "180".
std::uint8_t Rz240SpeedCode(std::string_view printSpeed) {
  return static_cast<std::uint8_t>(FirstHeld(
      printSpeed, {"100", "110", "120", "130", "140", "150", "160", "170", "180", "190", "200", "210", "220"}, 1, 9));
}

// Accepts the digit or the English word, so "2" and "Two" both give 2. With `holds` the name may
// stand anywhere in the value, and the lowest code found wins.
std::uint8_t BuzzerRepetitionCode(std::string_view value, bool holds) {
  constexpr std::array<std::array<std::string_view, 2>, 6> kNames = {
      {{"0", "Zero"}, {"1", "One"}, {"2", "Two"}, {"3", "Three"}, {"4", "Four"}, {"5", "Five"}}};
  for (std::size_t code = 0; code < kNames.size(); ++code) {
    for (std::string_view name : kNames[code]) {
      if (holds ? Holds(value, name) : value == name) return static_cast<std::uint8_t>(code);
    }
  }
  return 3;
}

// Also serves ports that are not serial: without serialMarker the line parameters are left out and
// the last character of switch 127 is '2'. The bytes are added behind what the buffer already
// holds.
void BuildSerialSetting(const CPrinterSettings& settings, std::vector<std::uint8_t>& buffer, bool serialMarker) {
  std::vector<Bytes> commands = {*usersetting::SetMemorySwitches(Rz240Switches(settings, serialMarker)),
                                 *usersetting::SetCustomValues(Rz240Values(settings))};
  if (serialMarker) {
    Bytes parameters;
    AppendSerialParameters(parameters, settings.protocol);
    commands.push_back(parameters);
  }
  Append(buffer, usersetting::SettingSequence(commands));
}

std::vector<std::uint8_t> BuildPrinterSettingBlock(const CPrinterSettings& settings, std::string_view deviceName,
                                                   SettingPort port) {
  std::vector<std::uint8_t> block;
  // On the parallel port an RZ240 gets the general block too.
  if (port != SettingPort::Parallel && Holds(deviceName, "RZ240")) {
    BuildSerialSetting(settings, block, port == SettingPort::Serial);
  } else {
    AppendGeneralBlock(settings, deviceName, port, block);
  }
  return block;
}

}  // namespace rz::opos
