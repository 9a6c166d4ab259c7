/*
 * Appends log lines and hex dumps to a text file and removes a log file last written in another
 * month. An entry passes the level test first, is then formatted in memory and reaches Append as
 * one byte string, so an unwanted entry opens no file.
 */
#include "opos/link/c_log.h"

#include <windows.h>

#include <utility>

namespace rz::opos {

bool CLog::SetFileName(std::string path) {
  path_ = std::move(path);
  return true;
}

bool CLog::Write(std::int32_t level, std::string_view text, std::string_view kind, std::int32_t indent) {
  if (!Wanted(level)) return false;
  return WriteLine(level, LogMessage(kind, text), indent);
}

bool CLog::WriteLine(std::int32_t level, std::string_view message, std::int32_t indent) {
  if (!Wanted(level)) return false;
  return Append(FormatLogLine(CurrentLogTimestamp(), level, name_, message, indent));
}

bool CLog::WriteHexDump(std::int32_t level, const std::uint8_t* data, std::size_t length) {
  if (!Wanted(level)) return false;
  // A null pointer is dumped as length 0, whatever length was passed.
  return Append(FormatHexDump(data, data == nullptr ? 0 : length));
}

// Opens for appending (created when missing), writes in one call and closes. A write error
// is swallowed: the entry is lost, the next one tries again.
bool CLog::Append(const std::string& bytes) const {
  // Append access puts the bytes at the current end of the file, even when another process has
  // added some meanwhile.
  HANDLE file = CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

LogTimestamp CurrentLogTimestamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LogTimestamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

void DeleteLogFileOfOtherMonth(const std::string& path, int month) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return;
  FILETIME local{};
  SYSTEMTIME written{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &written)) return;
  // Months count from 1: a file last written on 31 May is kept for month 5 and deleted for month
  // 6.
  if (written.wMonth != month) DeleteFileA(path.c_str());
}

}  // namespace rz::opos
