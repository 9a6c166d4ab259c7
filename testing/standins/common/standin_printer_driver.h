#pragma once
#include <windows.h>

namespace rz::standins {

// Installs a printer driver entry of that name backed by Wine's own PostScript driver, so that
// stand-ins can create print queues. True when it is there afterwards (new or already installed).
bool InstallStandinPrinterDriver(const wchar_t* driverName);

}  // namespace rz::standins
