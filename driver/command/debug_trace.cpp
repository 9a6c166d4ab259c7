/*
 * Puts the local time before each message and sends the line to the debugger.
 */
#include "debug_trace.h"

#include <windows.h>

#include <cstdio>

namespace rz::cmnd {

void DebugLog(const std::string& message) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%d]", now.wHour, now.wMinute,
                now.wSecond, now.wMilliseconds);
  std::string line = stamp;
  // Milliseconds are not zero-padded, so the stamp has 12 to 14 characters; padding to 15 aligns
  // the messages.
  line.resize(15, ' ');
  line += message;
  OutputDebugStringA(line.c_str());
}

}  // namespace rz::cmnd
