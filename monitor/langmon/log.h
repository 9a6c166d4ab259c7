#pragma once

namespace rz::zenqlm {

// One line of diagnostics for the debugger output ("ZENQLM: " + printf-style text).
void LogLine(const wchar_t* format, ...);

}  // namespace rz::zenqlm
