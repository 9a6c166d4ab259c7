/*
 * Formats a prefixed message in a fixed buffer and sends it to the debugger.
 */
#include "log.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>

namespace rz::zenqlm {

void LogLine(const wchar_t* format, ...) {
  wchar_t line[512] = L"ZENQLM: ";
  const size_t prefix = wcslen(line);
  va_list args;
  va_start(args, format);
  // Keeps room for the newline: 512 - 8 - 2 = 502.
  vswprintf(line + prefix, sizeof line / sizeof line[0] - prefix - 2, format, args);
  va_end(args);
  wcscat(line, L"\n");
  OutputDebugStringW(line);
}

}  // namespace rz::zenqlm
