#pragma once
// The driver's default DEVMODE, from the data file, the INI file and the resource texts.
#include <string_view>

#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"
#include "settings_sources.h"

namespace rz::driver {

// BuildDefaultDevMode: every public and private default, the bar-code records and the derived
// fields. `barcodeNames` may be null (no resource library): the records then stay empty.
void BuildDefaultDevMode(DriverDevMode& dev, std::u16string_view printerName,
                         const DriverData& data, const IniSection& ini,
                         const StringLoader* barcodeNames, const CustomPaperList& customs = {});

// BuildBarcodeRecords: one record per item of feature 16 (at most 30); false without names.
bool BuildBarcodeRecords(const DriverData& data, const StringLoader* names,
                         BarcodeRecord (&records)[kBarcodeSlots]);

// The private part's fixed defaults alone, for a DEVMODE that carries no usable private part
// and no data file at hand.
PrivateDevMode FallbackPrivatePart();

}  // namespace rz::driver
