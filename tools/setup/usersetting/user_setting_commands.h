#pragma once
// The printer's user-setting commands (GS ( E): one builder for every sender of the system.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rz::usersetting {

using Bytes = std::vector<uint8_t>;

enum class Bit : uint8_t { Clear = '0', Set = '1', Keep = '2' };

// One memory switch: the switch number and its eight bits, bit 1 first. Bits not named keep
// what the printer has.
struct SwitchRecord {
  uint8_t number = 0;
  std::array<Bit, 8> bits{Bit::Keep, Bit::Keep, Bit::Keep, Bit::Keep,
                          Bit::Keep, Bit::Keep, Bit::Keep, Bit::Keep};

  // Sets bit `position` (1..8) to on or off.
  SwitchRecord& Put(int position, bool on);
};

// One customised value: its number and the 16-bit value.
struct ValueRecord {
  uint8_t number = 0;
  int16_t value = 0;
};

enum class SerialSetting : uint8_t { BaudRate = 1, Parity = 2, FlowControl = 3, DataBits = 4 };

// Functions 1 and 2.
Bytes EnterUserSetting();
Bytes EndUserSetting();
// Function 3; none when there are no records or too many for one command.
std::optional<Bytes> SetMemorySwitches(const std::vector<SwitchRecord>& records);
// Function 4.
Bytes QueryMemorySwitch(uint8_t number);
// Function 5; none when there are no records or too many for one command.
std::optional<Bytes> SetCustomValues(const std::vector<ValueRecord>& records);
// Function 6.
Bytes QueryCustomValue(uint8_t number);
// Function 11; none when the text is not one the setting accepts.
std::optional<Bytes> SetSerialSetting(SerialSetting setting, std::string_view text);
// Function 12.
Bytes QuerySerialSetting(SerialSetting setting);
// Function 49 with the layout text; none when the text is longer than one command holds.
std::optional<Bytes> SetPaperLayout(std::string_view text);
// Function 50.
Bytes QueryPaperLayout();

// The setting sequence: enter, the commands in order, end; to be sent as one write.
Bytes SettingSequence(const std::vector<Bytes>& commands);

}  // namespace rz::usersetting
