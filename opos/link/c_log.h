#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "opos/link/log_format.h"

namespace rz::opos {

// The text log of one service object. Each entry opens the file, appends and closes it,
// so an entry is on disk when the call returns. Not thread-safe by itself: every caller
// holds the owning service object's log lock.
class CLog {
 public:
  CLog() = default;

  bool SetFileName(std::string path);
  void SetLogLevel(std::int32_t threshold) { threshold_ = threshold; }

  const std::string& FileName() const { return path_; }
  std::int32_t LogLevel() const { return threshold_; }

  // One line whose message is kind + ": " + text.
  bool Write(std::int32_t level, std::string_view text, std::string_view kind, std::int32_t indent = 0);
  // One line; false when skipped by the level test or when the file could not be opened.
  bool WriteLine(std::int32_t level, std::string_view message, std::int32_t indent = 0);
  // A dump block of `length` bytes (header, rule, rows); false when skipped or not opened.
  bool WriteHexDump(std::int32_t level, const std::uint8_t* data, std::size_t length);

 private:
  bool Wanted(std::int32_t level) const { return LogEntryWanted(threshold_, level, !path_.empty()); }
  bool Append(const std::string& bytes) const;

  std::string name_ = "Default";
  std::string path_;
  std::int32_t threshold_ = kLogOff;
};

// The current local date and time with milliseconds.
LogTimestamp CurrentLogTimestamp();

// Deletes the file at `path` when it exists and its last write (local time) fell in another
// month than `month`; the year is not compared. A failed delete is ignored.
void DeleteLogFileOfOtherMonth(const std::string& path, int month);

}  // namespace rz::opos
