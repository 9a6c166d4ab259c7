#pragma once
#include <string>
#include <utility>
#include <vector>

namespace rz::opos::testing {

// A POSPrinter device entry in the registry (64-bit view of HKEY_LOCAL_MACHINE) for the
// lifetime of the object, named after a model text and this process so parallel tests
// do not meet; removed at the end together with its HKEY_CURRENT_USER twin.
class DeviceEntryKey {
 public:
  DeviceEntryKey(const std::string& modelText, const std::vector<std::pair<std::string, std::string>>& values);
  ~DeviceEntryKey();
  DeviceEntryKey(const DeviceEntryKey&) = delete;
  DeviceEntryKey& operator=(const DeviceEntryKey&) = delete;

  const std::string& DeviceName() const { return deviceName_; }
  const std::string& KeyPath() const { return keyPath_; }

 private:
  std::string deviceName_;
  std::string keyPath_;
};

// An empty folder under %TEMP% for the lifetime of the object; its path ends with '\'.
class TempFolder {
 public:
  explicit TempFolder(const std::string& label);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The text of a file in the folder; empty when missing.
  std::string Read(const std::string& fileName) const;

 private:
  std::string path_;
};

// The lines of a text, without their CR LF.
std::vector<std::string> SplitLines(const std::string& text);

// The error entries of the service object logs in `folder`, then their last entries: what a
// failed test prints to tell which step failed and why.
std::string LogSummary(const TempFolder& folder);

// A log line without its leading date, time and milliseconds ("Inf:Default:Enter   : ...").
std::string WithoutTimestamp(const std::string& line);

}  // namespace rz::opos::testing
