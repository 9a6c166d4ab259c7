/*
 * Helpers shared by the translation tests: text is tokenized into a block, and the block's items
 * are turned into plain values that can be compared and printed.
 */
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "opos/link/print_data.h"
#include "opos/translate/print_translation.h"

namespace rz::opos::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// One item as the tests compare it.
struct ItemView {
  std::int32_t code = 0;
  std::int32_t number = -1;
  std::string data;

  // Compares code, number and data, so a test can check a whole item list at once.
  bool operator==(const ItemView&) const = default;
};

// GoogleTest finds this by its name and namespace and calls it when a comparison fails.
inline void PrintTo(const ItemView& item, std::ostream* out) {
  *out << "{" << item.code << ", " << item.number << ", \"";
  // Unsigned, because a negative char would give a negative index into kHex.
  for (const unsigned char c : item.data) {
    if (c >= 0x20 && c < 0x7F) {
      *out << c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      *out << "\\x" << kHex[c >> 4] << kHex[c & 15];
    }
  }
  *out << "\"}";
}

inline std::vector<ItemView> Items(const CPrintData& block) {
  std::vector<ItemView> items;
  for (const auto& item : block.items) {
    // Built from iterators, so zero bytes in the data are kept.
    items.push_back({item.code, item.number, std::string(item.data.begin(), item.data.end())});
  }
  return items;
}

inline std::int32_t SumOfLengths(const CPrintData& block) {
  std::int32_t sum = 0;
  for (const auto& item : block.items) sum += item.Length();
  return sum;
}

// The tokens of `text` in a new block.
inline CPrintData Tokenize(std::string_view text, const TokenizerHooks& hooks = {}) {
  CPrintData block(2, nullptr, nullptr);
  TokenizeEscapeSequences(ToBytes(text), block, hooks);
  return block;
}

}  // namespace rz::opos::testing
