#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rz::opos {

// Levels of the service-object log.
inline constexpr std::int32_t kLogInfo = 0;
inline constexpr std::int32_t kLogWarning = 1;
inline constexpr std::int32_t kLogError = 2;
// Threshold of a log that is off.
inline constexpr std::int32_t kLogOff = -1;

// Kinds: the first text of every entry, eight characters each.
inline constexpr std::string_view kKindEnter = "Enter   ";
inline constexpr std::string_view kKindExit = "Exit    ";
inline constexpr std::string_view kKindInfo = "Info    ";
inline constexpr std::string_view kKindError = "Error   ";
inline constexpr std::string_view kKindResult = "Result  ";
inline constexpr std::string_view kKindPropGet = "Prop Get";
inline constexpr std::string_view kKindPropSet = "Prop Set";

// Local date and time of one entry.
struct LogTimestamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Whether an entry of `level` is written by a log with `threshold` and a file path.
bool LogEntryWanted(std::int32_t threshold, std::int32_t level, bool hasFilePath);

// "Inf", "War" or "Err".
std::string_view LogLevelName(std::int32_t level);

// The message of an entry: kind + ": " + text.
std::string LogMessage(std::string_view kind, std::string_view text);

// One line as it goes into the file, ending in CR LF:
// "2012:05:02:09:05:03:  7:Inf:Default:Enter   : CPOSPrinter::PrintNormal".
// Control characters of the message (CR and LF above all) are written as '.', so that
// text taken from print data or printer answers cannot break the line or forge another.
std::string FormatLogLine(const LogTimestamp& time, std::int32_t level, std::string_view sourceName,
                          std::string_view message, std::int32_t indent);

// A dump block as it goes into the file: header, rule, one row per 16 bytes, blank line.
// The character column shows 0x20..0x7E as they are and every other byte as '.'.
std::string FormatHexDump(const std::uint8_t* data, std::size_t length);

// Log file path: folder + device name + file name + ".log" + day of the month as two digits,
// e.g. "C:\OPOSLOG\" "RZ240USBPRT" "POS" on the 5th gives "C:\OPOSLOG\RZ240USBPRTPOS.log05".
std::string LogFilePath(std::string_view folder, std::string_view deviceName, std::string_view fileName,
                        int dayOfMonth);

// The LogLevel value as the threshold: its decimal value; a missing value means off.
std::int32_t LogThresholdFromText(const std::string* logLevel);

}  // namespace rz::opos
