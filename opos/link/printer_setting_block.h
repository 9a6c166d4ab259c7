#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "opos/service/printer_settings.h"
#include "user_setting_commands.h"

namespace rz::opos {

// The port a settings block goes out on: it decides the serial parameters and a few switch
// characters.
enum class SettingPort { Serial, Parallel, Usb, Lan };

// The whole user-setting block of a device entry (enter, memory switches, customised values,
// the serial parameters on a serial port, leave), to be sent in one write. Device names that
// hold "RZ240" get the RZ240 block on every port but the parallel one; all others get the
// general block.
std::vector<std::uint8_t> BuildPrinterSettingBlock(const CPrinterSettings& settings, std::string_view deviceName,
                                                   SettingPort port);

// Appends the RZ240 block to `buffer`; `serialMarker` selects the serial-port variant.
void BuildSerialSetting(const CPrinterSettings& settings, std::vector<std::uint8_t>& buffer, bool serialMarker);

// Pieces of the general block that the drawer's exchange block shares:
// switches 1, 2 and 8, and the KM-738's switch 125;
std::vector<usersetting::SwitchRecord> GeneralFirstSwitches(const CPrinterSettings& settings, bool km738);
// switch 126 with its first and its fourth (cut) character given;
usersetting::SwitchRecord GeneralSwitch126(const CPrinterSettings& settings, char first, char cut);
// switch 127 with its last character given;
usersetting::SwitchRecord GeneralSwitch127(const CPrinterSettings& settings, char last);
// customised values 1, 2, 3, 5, 6, 97, 116 and 118.
std::vector<usersetting::ValueRecord> GeneralFirstValues(const CPrinterSettings& settings, bool parallel);

// A memory-switch record from its eight characters ('0', '1', '2' keep), character 1 first.
usersetting::SwitchRecord SwitchFromText(std::uint8_t number, std::string_view characters);
// Index (from `first`) of the first of `texts` the value equals; `none` when it equals none.
int ExactTextIndex(std::string_view value, std::initializer_list<std::string_view> texts, int first, int none);

// The codes shared by the blocks.
std::uint8_t LineWidthCode(std::string_view lineCharacters, bool parallel);
std::int16_t DensityCode(std::string_view value);
std::uint8_t Rz240SpeedCode(std::string_view printSpeed);
// `holds`: the texts are looked for inside the value (RZ240 block); else they must equal it.
std::uint8_t BuzzerRepetitionCode(std::string_view value, bool holds);

}  // namespace rz::opos
