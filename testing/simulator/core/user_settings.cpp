/*
 * Keeps settings in maps that start from the factory tables and carries out the setting commands
 * on them. Function 1 must come first: it copies the stored settings, later functions edit the
 * copy, and function 2 puts it back. Queries are answered from whichever set is current, so inside
 * the mode they show changes not yet stored. Numbers without an entry read as a default instead of
 * failing.
 */
#include "user_settings.h"

namespace rzsim {
namespace {

// Factory settings: the defaults of every setting the system reads or writes.
const std::map<unsigned, std::string> kSwitches = {
    {1, "00000101"}, {2, "00000001"}, {8, "00000000"},
    {125, "00000000"}, {126, "00100111"}, {127, "00000111"},
};
const std::map<unsigned, std::int16_t> kValues = {
    {1, 4}, {2, 7}, {3, 48}, {5, 0}, {6, 9}, {97, 0}, {116, 1},
    {117, 80}, {118, 0}, {122, 115}, {123, 0}, {124, 1}, {125, 2}, {126, 3}, {127, 0},
};
const std::map<unsigned, std::string> kSerial = {{1, "115200"}, {2, "0"}, {3, "1"}, {4, "8"}};
constexpr std::string_view kLayout = "48;;;;;0;720;0;0;0;0;720;800;0;0;0;";

// Frames each query's answer: 0x37, a code that tells the kinds of answer apart, the text, then a
// closing zero byte.
Bytes Answer(std::uint8_t code, std::string_view text) {
  Bytes answer = {0x37, code};
  Append(answer, text);
  answer.push_back(0x00);
  return answer;
}

std::string NumberAndField(unsigned number, std::string_view field) {
  return std::to_string(number) + '\x1F' + std::string(field);
}

std::string TextOf(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

UserSettings::UserSettings() : switches_(kSwitches), values_(kValues), serial_(kSerial), layout_(kLayout) {}

std::string UserSettings::Switch(unsigned number) const {
  const auto it = switches_.find(number);
  return it != switches_.end() ? it->second : "00000000";
}

// The range check must precede the index, which it keeps within 0 to 7. With switch 1 at
// "00000101", characters 6 and 8 are on.
bool UserSettings::SwitchOn(unsigned number, unsigned character) const {
  return character >= 1 && character <= 8 && Switch(number)[character - 1] == '1';
}

// Only positions present in both strings change, so a switch keeps its eight characters:
// "00000101" changed by "22222220" becomes "00000100". A number not seen before starts from eight
// zeros.
void UserSettings::ChangeSwitch(unsigned number, std::string_view characters) {
  std::string bits = Switch(number);
  for (std::size_t i = 0; i < bits.size() && i < characters.size(); ++i) {
    if (characters[i] == '0' || characters[i] == '1') bits[i] = characters[i];
  }
  switches_[number] = bits;
}

std::int16_t UserSettings::Value(unsigned number) const {
  const auto it = values_.find(number);
  return it != values_.end() ? it->second : 0;
}

std::string UserSettings::SerialSetting(unsigned number) const {
  const auto it = serial_.find(number);
  return it != serial_.end() ? it->second : "";
}

// The working copy may stay as it is, because function 1 overwrites it before it can be used
// again.
void UserSettingMode::Abandon() { active_ = false; }

UserSettingMode::Outcome UserSettingMode::Handle(const Command& c) {
  const unsigned fn = c.At(5);
  const ByteView parameters = c.Tail(6);
  Outcome outcome;
  switch (fn) {
    case 1:
      active_ = true;
      // Sent again within the mode, function 1 starts over and drops the changes made so far.
      working_ = stored_;
      return outcome;
    case 2:
      if (!active_) return {std::nullopt, false, "not in user-setting mode"};
      stored_ = working_;
      active_ = false;
      outcome.restart = true;
      return outcome;
    case 4: outcome.answer = Answer(0x21, Current().Switch(c.At(6))); return outcome;
    case 6:
      // The cast to unsigned makes a negative value print as its 16-bit pattern: -1 is answered as
      // 65535.
      outcome.answer = Answer(0x27, NumberAndField(c.At(6), std::to_string(static_cast<std::uint16_t>(
                                                                   Current().Value(c.At(6))))));
      return outcome;
    case 12: outcome.answer = Answer(0x33, NumberAndField(c.At(6), Current().SerialSetting(c.At(6)))); return outcome;
    case 50: outcome.answer = Answer(0x39, Current().PaperLayout()); return outcome;
    default: break;
  }
  // The queries have returned by now, so what follows needs the mode; outside it, even an unknown
  // function gets this note.
  if (!active_) return {std::nullopt, false, "not in user-setting mode"};
  switch (fn) {
    case 3:
      // Each group is a number byte and eight characters. The bound admits whole groups only: of
      // 20 bytes, two groups are used and the last 2 ignored.
      for (std::size_t at = 0; at + 9 <= parameters.size(); at += 9) {
        working_.ChangeSwitch(parameters[at], std::string_view(reinterpret_cast<const char*>(&parameters[at + 1]), 8));
      }
      break;
    case 5:
      // Groups of three here: a number byte and a 16-bit value, with an incomplete last group
      // skipped.
      for (std::size_t at = 0; at + 3 <= parameters.size(); at += 3) {
        working_.SetValue(parameters[at], static_cast<std::int16_t>(Le16(parameters, at + 1)));
      }
      break;
    case 11:
      // The first byte is the setting's number and the rest its text, so the check guards both the
      // index and subspan(1).
      if (!parameters.empty()) working_.SetSerialSetting(parameters[0], TextOf(parameters.subspan(1)));
      break;
    case 49: working_.SetPaperLayout(TextOf(parameters)); break;
    default: outcome.note = "function " + std::to_string(fn) + " not supported";
  }
  return outcome;
}

}  // namespace rzsim
