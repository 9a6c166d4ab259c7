/*
 * Reads the title through the ini helper, with the caller's fallback as the default, and cuts it
 * to 79 bytes.
 */
#include "setup_title.h"

#include "win32/ini_file.h"
#include "win32/module_path.h"

namespace rz::setup {

std::string SetupTitle(const std::string& fallback) {
  constexpr std::size_t kLongest = 79;
  std::string title =
      win32::ReadIniString(win32::FileBesideThisModuleAnsi("oposdef.ini"), "SetupTool", "Title", fallback);
  if (title.size() > kLongest) title.resize(kLongest);
  return title;
}

}  // namespace rz::setup
