/*
 * Holds the items of a print block, moves them between blocks and joins their data into the byte
 * string to be sent.
 */
#include "opos/link/print_data.h"

#include <algorithm>
#include <new>

namespace rz::opos {

void CPrintData::Append(std::int32_t code, std::vector<std::uint8_t> data) {
  CPrintToken& item = items.emplace_back();
  item.code = code;
  item.data = std::move(data);
}

void CPrintData::MoveItemsTo(CPrintData& target) {
  while (!items.empty()) {
    target.items.push_back(std::move(items.front()));
    items.pop_front();
  }
  // Only the emptied source is corrected; the target's total stays stale until RecountTotal runs
  // on it.
  total = 0;
}

void CPrintData::RecountTotal() {
  total = 0;
  for (const auto& item : items) total += item.Length();
}

void CPrintData::Callback(int mode) {
  if (callback != nullptr) callback(mode, *this);
}

std::unique_ptr<CPrintData> CreatePrintData(std::int32_t station, CRJDevice* owner, PrintDataCallback callback) {
  // Null when no memory is left: callers answer with a failure.
  return std::unique_ptr<CPrintData>(new (std::nothrow) CPrintData(station, owner, callback));
}

void FreePrintData(std::unique_ptr<CPrintData> block) { block.reset(); }

std::vector<std::uint8_t> JoinItems(const CPrintData& block,
                                    const std::function<void(const std::string&)>& firmware) {
  std::vector<std::uint8_t> bytes;
  // The total is just a size hint, with a negative one taken as 0; the result's length comes from
  // the items.
  bytes.reserve(static_cast<std::size_t>(std::max(block.total, 0)));
  for (const auto& item : block.items) {
    if (item.code == kFirmwareItemCode) {
      const std::size_t length = std::min(item.data.size(), kFirmwareNameLimit);
      std::string name(item.data.begin(), item.data.begin() + static_cast<std::ptrdiff_t>(length));
      // The name ends at its first NUL; without one, find gives npos and substr keeps the whole
      // text.
      name = name.substr(0, name.find('\0'));
      if (firmware) firmware(name);
      continue;
    }
    bytes.insert(bytes.end(), item.data.begin(), item.data.end());
  }
  return bytes;
}

}  // namespace rz::opos
