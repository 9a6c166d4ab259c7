#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rz::opos {

class CRJDevice;
class CPrintData;

// Item code of a firmware file name: not printed, handed to the firmware update.
inline constexpr std::int32_t kFirmwareItemCode = 502;
// The longest firmware file name an item hands on.
inline constexpr std::size_t kFirmwareNameLimit = 1023;

// One item of a print data block: a token of the translator, or command bytes after
// translation.
struct CPrintToken {
  std::int32_t code = 0;
  std::int32_t number = -1;
  std::vector<std::uint8_t> data;
  std::int32_t reserved = 0;

  std::int32_t Length() const { return static_cast<std::int32_t>(data.size()); }
};

// Called on the data-output thread: mode 1 turns the items into command bytes and sets the
// total, mode 2 carries the block's attributes forward once it has been handled.
using PrintDataCallback = int (*)(int mode, CPrintData& block);
inline constexpr int kCallbackTranslate = 1;
inline constexpr int kCallbackHandled = 2;

// What a receipt station hands to the link: items in processing order (the first item is
// processed first) and the callback that turns them into bytes at send time.
class CPrintData {
 public:
  CPrintData(std::int32_t station, CRJDevice* owner, PrintDataCallback callback)
      : station(station), owner(owner), callback(callback) {}

  void Append(CPrintToken item) { items.push_back(std::move(item)); }
  void Append(std::int32_t code, std::vector<std::uint8_t> data);
  // Moves every item, in order, behind the items of `target`.
  void MoveItemsTo(CPrintData& target);
  // Sets the total to the sum of the items' lengths.
  void RecountTotal();
  // Runs the callback when there is one.
  void Callback(int mode);

  std::int32_t station;
  std::deque<CPrintToken> items;
  std::int32_t total = 0;
  CRJDevice* owner;
  PrintDataCallback callback;
};

std::unique_ptr<CPrintData> CreatePrintData(std::int32_t station, CRJDevice* owner, PrintDataCallback callback);
void FreePrintData(std::unique_ptr<CPrintData> block);

// The block's command bytes in processing order. A firmware item is not copied: its text,
// cut to 1023 bytes, goes to `firmware` before the walk goes on.
std::vector<std::uint8_t> JoinItems(const CPrintData& block,
                                    const std::function<void(const std::string&)>& firmware);

}  // namespace rz::opos
