#pragma once
// One logo file of the logo page's list.
#include <cstdint>
#include <string>
#include <string_view>

#include "printer_io.h"

namespace rz::utility {

inline constexpr size_t kLogoPathCapacity = 260;  // characters with the terminator
inline constexpr size_t kMaxLogoEntries = 60;

struct LogoEntry {
  std::u16string path;
  uint32_t size = 0;     // bytes the picture takes in the printer
  uint16_t key = 0;      // low byte sent first
  uint32_t twoColours = 0;
  uint32_t gradation = 0;  // 1: 16 levels through the converter
  bool checked = false;
  Bytes command;           // the define command while it is registered
  uint16_t nameOffset = 0;  // where the file name starts in `path`

  std::u16string_view FileName() const {
    return std::u16string_view(path).substr(nameOffset < path.size() ? nameOffset : path.size());
  }
};

}  // namespace rz::utility
