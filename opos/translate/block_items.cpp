/*
 * Puts items at either end of a block's list; the total grows by the item's length at the back and
 * stays as it is at the front.
 */
#include "opos/translate/block_items.h"

namespace rz::opos {

CPrintToken& AppendItem(CPrintData& block, std::int32_t code, std::int32_t number, std::vector<std::uint8_t> bytes) {
  CPrintToken& item = block.items.emplace_back();
  item.code = code;
  item.number = number;
  item.data = std::move(bytes);
  block.total += item.Length();
  return item;
}

CPrintToken& PrependItem(CPrintData& block, std::int32_t code, std::int32_t number) {
  CPrintToken& item = block.items.emplace_front();
  item.code = code;
  item.number = number;
  return item;
}

}  // namespace rz::opos
