/*
 * Declares the capability query, which returns a count or value, or -1 on failure.
 */
#pragma once
// DrvDeviceCapabilities.
#include <windows.h>

namespace rz::ui::win32 {

DWORD AnswerCapability(HANDLE printer, const wchar_t* deviceName, WORD capability,
                         void* output, const DEVMODEW* devmode);

}  // namespace rz::ui::win32
