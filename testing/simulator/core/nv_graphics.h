#pragma once
// The printer's non-volatile graphics memory: pictures stored under two-byte key codes.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "graphic_image.h"

namespace rzsim {

using NvKey = std::array<std::uint8_t, 2>;

class NvGraphics {
 public:
  static constexpr std::size_t kDefaultCapacity = 256 * 1024;

  explicit NvGraphics(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  std::size_t Capacity() const { return capacity_; }
  std::size_t Used() const;
  std::size_t Remaining() const { return capacity_ > Used() ? capacity_ - Used() : 0; }
  void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

  // Stores the picture, replacing one of the same key; false when it does not fit.
  bool Define(NvKey key, GraphicImage image);
  bool Remove(NvKey key) { return images_.erase(key) > 0; }
  void Clear() { images_.clear(); }
  const GraphicImage* Find(NvKey key) const;
  std::vector<NvKey> Keys() const;

 private:
  std::size_t capacity_;
  std::map<NvKey, GraphicImage> images_;
};

// The key list answer: blocks of 37 72, 41 (more follow) or 40 (last), up to 40 keys, NUL.
std::vector<Bytes> KeyListBlocks(const std::vector<NvKey>& keys);

}  // namespace rzsim
