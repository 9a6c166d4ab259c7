#include "opos/translate/block_items.h"

namespace rz::opos {

CPrintToken& AppendItem(CPrintData& block, std::int32_t code, std::int32_t number, std::vector<std::uint8_t> bytes) {
  auto item = std::make_unique<CPrintToken>();
  item->code = code;
  item->number = number;
  item->data = std::move(bytes);
  block.total += item->Length();
  block.items.push_back(std::move(item));
  return *block.items.back();
}

CPrintToken& PrependItem(CPrintData& block, std::int32_t code, std::int32_t number) {
  auto item = std::make_unique<CPrintToken>();
  item->code = code;
  item->number = number;
  block.items.push_front(std::move(item));
  return *block.items.front();
}

}  // namespace rz::opos
