/*
 * Builds the text of the log: entry lines, hex dumps and file paths, and decides whether an entry
 * is wanted. The functions keep no state and open no file; what they return is for the caller to
 * write or use.
 */
#include "opos/link/log_format.h"

#include <cstdio>

#include "opos/link/decimal_text.h"

namespace rz::opos {
namespace {

bool IsPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// Bytes below 0x20 and DEL become '.'; bytes from 0x80 on stay (double-byte text).
std::string WithoutControlCharacters(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // char may be signed, and a byte such as 0x82 would then be negative and count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '.';
  }
  return result;
}

void AppendFormatted(std::string& out, const char* format, unsigned value) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length > 0) out.append(buffer, static_cast<std::size_t>(length));
}

void AppendRow(std::string& out, const std::uint8_t* row, std::size_t count, std::size_t offset) {
  AppendFormatted(out, "    %04X :", static_cast<unsigned>(offset));
  for (std::size_t cell = 0; cell < 16; ++cell) {
    if (cell < count) {
      AppendFormatted(out, " %02X", row[cell]);
    } else {
      // Blank cells keep the character column of a short last row in line.
      out += "   ";
    }
  }
  out += "   ";
  for (std::size_t i = 0; i < count; ++i) out += IsPrintable(row[i]) ? static_cast<char>(row[i]) : '.';
  out += "\r\n";
}

}  // namespace

bool LogEntryWanted(std::int32_t threshold, std::int32_t level, bool hasFilePath) {
  // With threshold 1, level 0 is left out and level 2 is written; level -1 passes only a threshold
  // below -1, as -1 itself means off.
  return threshold != kLogOff && hasFilePath && level >= threshold && level >= -1;
}

std::string_view LogLevelName(std::int32_t level) {
  if (level <= kLogInfo) return "Inf";
  if (level == kLogWarning) return "War";
  return "Err";
}

std::string LogMessage(std::string_view kind, std::string_view text) {
  std::string message(kind);
  message += ": ";
  message += text;
  return message;
}

std::string FormatLogLine(const LogTimestamp& time, std::int32_t level, std::string_view sourceName,
                          std::string_view message, std::int32_t indent) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d:%02d:%02d:%02d:%3u:", time.year, time.month, time.day,
                time.hour, time.minute, time.second, static_cast<unsigned>(time.millisecond));
  // A negative indent counts as zero; cast to size_t it would ask for a huge string.
  std::string line(indent > 0 ? static_cast<std::size_t>(indent) : 0, ' ');
  line += stamp;
  line += LogLevelName(level);
  line += ':';
  line += sourceName;
  line += ':';
  line += WithoutControlCharacters(message);
  line += "\r\n";
  return line;
}

std::string FormatHexDump(const std::uint8_t* data, std::size_t length) {
  std::string block =
      "    Addr : +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\r\n"
      "    -------------------------------------------------------\r\n";
  for (std::size_t offset = 0; offset < length; offset += 16) {
    // 20 bytes give a row of 16 at 0000 and a row of 4 at 0010; zero bytes give the header and the
    // blank line only.
    const std::size_t count = length - offset < 16 ? length - offset : 16;
    AppendRow(block, data + offset, count, offset);
  }
  block += "\r\n";
  return block;
}

// No separator is added, so folder must bring its own trailing backslash; with only the day in the
// name, the same path comes back in the next month.
std::string LogFilePath(std::string_view folder, std::string_view deviceName, std::string_view fileName,
                        int dayOfMonth) {
  char day[16];
  std::snprintf(day, sizeof day, "%02d", dayOfMonth);
  std::string path(folder);
  path += deviceName;
  path += fileName;
  path += ".log";
  path += day;
  return path;
}

std::int32_t LogThresholdFromText(const std::string* logLevel) {
  return logLevel == nullptr ? kLogOff : ParseDecimal(*logLevel);
}

}  // namespace rz::opos
