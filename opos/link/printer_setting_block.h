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
