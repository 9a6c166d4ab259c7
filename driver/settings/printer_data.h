#pragma once
// The printer-wide record: defaults, reading, writing and upgrade of older records.
#include <memory>

#include "driver_data.h"
#include "printer_data_layout.h"
#include "settings_sources.h"

namespace rz::driver {

// BuildDefaultPrinterData: the table defaults, then the INI keys in their fixed order.
PrinterData BuildDefaultPrinterData(const DriverData& data, const IniSection& ini,
                                    const UserLocale& locale);

// ReadPrinterData: the stored record when "PrinterDataSize" is 3032 and the value reads whole,
// else the defaults.
PrinterData ReadPrinterData(const PrinterDataStore& store, const DriverData& data,
                            const IniSection& ini, const UserLocale& locale);

// WritePrinterData: "PrinterDataSize", then "PrinterData".
bool WritePrinterData(PrinterDataStore& store, const PrinterData& record);

// UpgradePrinterData: a record older than version 562 is carried into a zeroed record of the
// current size and version; the record is written back in every case.
bool UpgradePrinterData(PrinterDataStore& store, const DriverData& data, const IniSection& ini,
                        const UserLocale& locale);

}  // namespace rz::driver
