#pragma once
// The job-side exports: the check before printing, DEVMODE conversion, the printer-data upgrade
// and the printer and document events.
#include <windows.h>
#include <winddiui.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "driver_interface.h"

namespace rz::ui::win32 {

BOOL QueryPrint(DevQueryPrintInfo* info);
BOOL ConvertDevMode(const wchar_t* printerName, const DEVMODEW* in, DEVMODEW* out, LONG* size,
                    DWORD mode);
BOOL UpgradePrinter(DWORD level, BYTE* info);
int HandleDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize,
                  void* out);

// Tests record the private escapes instead of sending them; null restores ExtEscape.
using EscapeSeam = std::function<void(HDC, int, std::span<const uint8_t>)>;
void SetEscapeSeam(EscapeSeam seam);

// The texts of this plug-in's own table (used by the job check).
std::wstring PluginText(UINT id);

}  // namespace rz::ui::win32
