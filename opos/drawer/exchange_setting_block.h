#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "opos/service/printer_settings.h"

namespace rz::opos {

// The printer-setting block a USB drawer sends to a printer that does not carry the device
// entry's settings yet: the RZ240 block for "RZ240USB" device names, otherwise the drawer's own
// block for the KM-730, KM-520, KM-738 and KM-420 (memory switches, switch 125 once more,
// customised values). Sent in one write; the printer does not answer it.
std::vector<std::uint8_t> BuildExchangeSettingBlock(const CPrinterSettings& settings, std::string_view printerDeviceName);

}  // namespace rz::opos
