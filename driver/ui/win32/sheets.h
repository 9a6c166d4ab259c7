#pragma once
// The two property-sheet exports.
#include <windows.h>
#include <prsht.h>
#include <compstui.h>

namespace rz::ui::win32 {

LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);

}  // namespace rz::ui::win32
