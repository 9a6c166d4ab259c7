#pragma once
// How each setting of the record reaches the printer (memory switches, customised values,
// serial settings) and how the printer's answers map back onto the record.
#include <cstdint>
#include <optional>
#include <vector>

#include "settings_record.h"
#include "user_setting_commands.h"

namespace rz::utility {

// The setting commands of the record, between setting mode start and end: six memory
// switches, values 1, 3, 5, 6, 124, then 123 and 125/126 when offered, then the serial
// settings (data bits before parity when the port's settings hold 7 data bits).
usersetting::Bytes BuildSettingsCommands(const PrinterSettingsRecord& record, const SettingsOffer& offer,
                                         bool portHasSevenDataBits);

// The eight characters of memory switch `number` for the record ("2" keeps a bit).
usersetting::SwitchRecord SwitchOf(uint8_t number, const PrinterSettingsRecord& record, const SettingsOffer& offer);

// Reading back: the settings a switch's characters carry. Returns the first setting whose
// character is not "0" or "1", or none when all were stored into `record`.
std::optional<Setting> ReadSwitch(uint8_t number, const uint8_t (&characters)[8], PrinterSettingsRecord& record);

// Reading back a customised value; false when the value is none of the setting's choices.
bool ReadValue(uint8_t number, long value, const SettingsOffer& offer, PrinterSettingsRecord& record);

// The memory switches, in command order.
inline constexpr uint8_t kSwitchNumbers[] = {1, 2, 8, 125, 126, 127};

}  // namespace rz::utility
