/*
 * Keeps pictures by key within a byte limit and packs key lists into answer blocks. The room in
 * use is summed from the stored pictures on demand, so it can't drift from them.
 */
#include "nv_graphics.h"

#include <algorithm>

namespace rzsim {

std::size_t NvGraphics::Used() const {
  std::size_t used = 0;
  for (const auto& [key, image] : images_) used += image.StoredBytes();
  return used;
}

bool NvGraphics::Define(NvKey key, GraphicImage image) {
  const auto old = images_.find(key);
  // The picture to be replaced gives its room back: with 10 bytes left and an old one of 50, a new
  // one of 60 fits.
  const std::size_t freed = old != images_.end() ? old->second.StoredBytes() : 0;
  if (image.StoredBytes() > Remaining() + freed) return false;
  images_[key] = std::move(image);
  return true;
}

const GraphicImage* NvGraphics::Find(NvKey key) const {
  const auto it = images_.find(key);
  return it != images_.end() ? &it->second : nullptr;
}

std::vector<NvKey> NvGraphics::Keys() const {
  std::vector<NvKey> keys;
  for (const auto& [key, image] : images_) keys.push_back(key);
  return keys;
}

std::vector<Bytes> KeyListBlocks(const std::vector<NvKey>& keys) {
  constexpr std::size_t kKeysPerBlock = 40;
  std::vector<Bytes> blocks;
  std::size_t next = 0;
  // The test comes last so that an empty list still gives one block, marked as last; 81 keys give
  // blocks of 40, 40 and 1.
  do {
    const std::size_t count = std::min(kKeysPerBlock, keys.size() - next);
    const bool last = next + count == keys.size();
    Bytes block = {0x37, 0x72, static_cast<std::uint8_t>(last ? 0x40 : 0x41)};
    for (std::size_t i = next; i < next + count; ++i) Append(block, ByteView(keys[i]));
    block.push_back(0x00);
    blocks.push_back(std::move(block));
    next += count;
  } while (next < keys.size());
  return blocks;
}

}  // namespace rzsim
