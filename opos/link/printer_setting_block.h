#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "opos/service/printer_settings.h"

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

// The codes shared by both blocks.
std::uint8_t LineWidthCode(std::string_view lineCharacters, bool parallel);
std::int16_t DensityCode(std::string_view value);
std::uint8_t Rz240SpeedCode(std::string_view printSpeed);
// `holds`: the texts are looked for inside the value (RZ240 block); else they must equal it.
std::uint8_t BuzzerRepetitionCode(std::string_view value, bool holds);

}  // namespace rz::opos
