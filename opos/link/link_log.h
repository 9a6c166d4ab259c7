#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "opos/link/c_log.h"
#include "win32/critical_section.h"

namespace rz::opos {

// The owner's log as the link objects write to it: every entry under the log lock. Texts are
// given in UTF-8 and written in code page 932, the log's code page. Without a log nothing is
// written.
class LinkLog {
 public:
  LinkLog() = default;
  LinkLog(CLog* log, win32::CriticalSection* lock) : log_(log), lock_(lock) {}

  void Info(std::string_view text) const { Write(kLogInfo, text); }
  void Error(std::string_view text) const { Write(kLogError, text); }
  void Write(std::int32_t level, std::string_view text) const;
  // The title and the method name as lines (each when not empty), then the hexadecimal dump.
  void Data(std::int32_t level, std::string_view title, const std::uint8_t* data, std::size_t length,
            std::string_view methodName) const;

 private:
  CLog* log_ = nullptr;
  win32::CriticalSection* lock_ = nullptr;
};

// printf-style text for a log entry.
std::string LogText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rz::opos
