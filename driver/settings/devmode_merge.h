#pragma once
// Taking a caller's DEVMODE into a complete DEVMODE of this driver.
#include <cstdint>
#include <span>
#include <string_view>

#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"
#include "settings_sources.h"

namespace rz::driver {

// MergeDevMode: the valid settings of `source` (a DEVMODE of any form in caller memory) go
// into `current`. False, with `current` unchanged, when the source's form is unknown.
bool MergeDevMode(DriverDevMode& current, std::span<const uint8_t> source,
                  const DriverData& data, const CustomPaperList& customs);

// BuildJobDevMode: the defaults, then the printer's default DEVMODE (when there is one)
// merged in.
void BuildJobDevMode(DriverDevMode& dev, std::u16string_view printerName,
                     const DriverData& data, const IniSection& ini,
                     const StringLoader* barcodeNames, const CustomPaperList& customs,
                     std::span<const uint8_t> printerDefault);

}  // namespace rz::driver
