/*
 * Gives tests a registry entry and a scratch folder that last as long as their objects, plus
 * helpers that turn log files into text to compare or print. Both fixtures build the process id
 * into their names and undo their work in the destructor. Log text flows from TempFolder::Read
 * through SplitLines into LogSummary, while WithoutTimestamp works on a single line.
 */
#include "device_entry_key.h"

#include <windows.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "opos/service/device_entry.h"
#include "device_entries_lock.h"
#include "win32/registry.h"

namespace rz::opos::testing {

DeviceEntryKey::DeviceEntryKey(const std::string& modelText,
                               const std::vector<std::pair<std::string, std::string>>& values)
    : deviceName_(modelText + "PRT_T" + std::to_string(GetCurrentProcessId())),
      keyPath_(PosPrinterKeyPath(deviceName_)) {
  harness::DeviceEntriesLock lock;
  // Process ids are reused, so a key left by a run that never reached its destructor could
  // otherwise lend its old values to this one.
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath_);
  win32::CreateKey(HKEY_LOCAL_MACHINE, keyPath_);
  win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath_, "", "OPOS.POSPRINTER.SO.PX.RZ.1");
  for (const auto& [name, value] : values) win32::WriteStringValue(HKEY_LOCAL_MACHINE, keyPath_, name, value);
}

DeviceEntryKey::~DeviceEntryKey() {
  harness::DeviceEntriesLock lock;
  win32::DeleteKeyTree(HKEY_LOCAL_MACHINE, keyPath_);
  win32::DeleteKeyTree(HKEY_CURRENT_USER, keyPath_);
}

TempFolder::TempFolder(const std::string& label) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  path_ = std::string(temp) + label + "_" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The "*" search also finds "." and ".."; DeleteFileA fails on directories and the result is
      // ignored.
      DeleteFileA((path_ + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    // The search handle must be closed first, because an open one keeps the folder from going
    // away. RemoveDirectoryA also needs the folder empty, so a subfolder would leave it behind.
    FindClose(search);
  }
  RemoveDirectoryA(path_.c_str());
}

std::string TempFolder::Read(const std::string& fileName) const {
  // Binary mode keeps each CR, which SplitLines strips later.
  std::ifstream in(path_ + fileName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // "a\r\n\r\nb" gives "a", "" and "b": empty lines stay, and a final line break adds none.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string LogSummary(const TempFolder& folder) {
  std::string errors, tail;
  std::vector<std::string> lines;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA((folder.Path() + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "(no log)\n";
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    for (auto& line : SplitLines(folder.Read(found.cFileName))) lines.push_back(std::move(line));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const auto& line : lines) {
    if (line.find("Err:") != std::string::npos) errors += "  " + line + "\n";
  }
  // 100 lines start at index 60. The comparison keeps the unsigned subtraction from wrapping when
  // there are fewer than 40.
  for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) tail += "  " + lines[i] + "\n";
  return errors + "  ...\n" + tail;
}

std::string WithoutTimestamp(const std::string& line) {
  // The milliseconds take three characters and may be padded with spaces, as in "  7".
  static const std::regex stamp("^\\d{4}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:\\d{2}:[ \\d]{2}\\d:");
  std::smatch match;
  // The marker makes a comparison with the expected text fail visibly instead of hiding the
  // missing stamp.
  if (!std::regex_search(line, match, stamp)) return "(no timestamp) " + line;
  return match.suffix();
}

}  // namespace rz::opos::testing
