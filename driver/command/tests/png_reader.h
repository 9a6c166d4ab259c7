#pragma once
// Reads a PNG picture with the Windows imaging component (test equipment).
#include <cstdint>
#include <string>
#include <vector>

namespace rz::cmnd::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> bgr;  // 3 bytes per pixel, top row first
  bool Black(int x, int y) const {
    const uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  bool Grey(int x, int y) const { return bgr[(static_cast<size_t>(y) * width + x) * 3] == 128; }
};

// False when the file cannot be read as a picture.
bool ReadPng(const std::wstring& path, Picture& picture);

}  // namespace rz::cmnd::testing
