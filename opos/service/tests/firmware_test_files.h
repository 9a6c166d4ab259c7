#pragma once
// Firmware files for the firmware methods' tests, and the StatusUpdate values they cause.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace rz::opos::testing {

// Files in the temporary folder, named with a prefix of the test's own; deleted at the end.
class TempFiles {
 public:
  explicit TempFiles(std::string prefix) : prefix_(std::move(prefix)) {}
  ~TempFiles() {
    for (const std::string& file : files_) DeleteFileA(file.c_str());
  }
  TempFiles(const TempFiles&) = delete;
  TempFiles& operator=(const TempFiles&) = delete;

  // A file with `bytes`; its full path.
  std::string Make(const std::string& name, const std::string& bytes) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + prefix_ + "_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    files_.push_back(path);
    return path;
  }

 private:
  std::string prefix_;
  std::vector<std::string> files_;
};

// The StatusUpdate values of a firmware update among the control object's calls, in order.
inline std::vector<std::string> FirmwareStatusValues(const std::vector<std::string>& calls) {
  std::vector<std::string> values;
  for (const std::string& text : calls) {
    if (text.rfind("StatusUpdate 2", 0) == 0 && text.size() == 17) values.push_back(text.substr(13));
  }
  return values;
}

}  // namespace rz::opos::testing
