#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::opos {

// Printer command bytes under construction.
class CommandBytes {
 public:
  void Add(std::initializer_list<std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
  void AddByte(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  // A 16-bit value, low byte first.
  void AddWord(int value) {
    AddByte(value & 0xFF);
    AddByte((value >> 8) & 0xFF);
  }
  void AddText(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  // ESC J feeds of at most 255 dots that add up to `dots`.
  void AddFeed(int dots);

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace rz::opos
