// Printer answers to the utility's settings read, NV graphics queries, model check and
// status chain: each read takes the next piece of the input (first byte: its length).
#include <cstddef>
#include <cstdint>

#include "exchanges.h"

namespace {

// Replays the input as a printer's answers and traps when settings read back successfully are out
// of range or more than kMaxLogoKeys keys are returned. Writes succeed and waits return at once,
// so only Read consumes input.
class InputPrinter : public rz::utility::PrinterIo {
 public:
  InputPrinter(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Write(const rz::utility::Bytes&) override { return 0; }
  int Read(size_t capacity, unsigned, rz::utility::Bytes& answer) override {
    answer.clear();
    if (offset_ >= size_) return rz::utility::kNoAnswer;
    // A zero length byte is consumed and reads as no answer.
    const size_t length = data_[offset_++];
    // Bytes beyond the capacity stay in the input: 03 41 42 43 read with capacity 2 answers 41 42,
    // and 43 becomes the next length.
    for (size_t i = 0; i < length && i < capacity && offset_ < size_; ++i) answer.push_back(data_[offset_++]);
    return answer.empty() ? rz::utility::kNoAnswer : 0;
  }
  void Wait(uint32_t) override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rz::utility;
  if (size == 0) return 0;
  // For 0xB5 the region is 5, the flag is set and the last argument is 5 % 3 = 2.
  const SettingsOffer offer = OfferFor(static_cast<SalesRegion>(data[0] % 8), data[0] & 0x10, (data[0] >> 5) % 3);
  const PrinterSettingsRecord current = DefaultSettings(SalesRegion::Oversea, false);
  {
    // Each block starts a new printer at the second byte, so one query's reads don't shift the
    // next one's.
    InputPrinter printer(data + 1, size - 1);
    PrinterSettingsRecord readBack;
    if (QuerySettingItems(printer, current, offer, readBack) == 0 && !SettingsInRange(readBack)) __builtin_trap();
  }
  {
    InputPrinter printer(data + 1, size - 1);
    NvGraphicsInfo info;
    QueryNvGraphics(printer, false, info);
    if (info.keys.size() > kMaxLogoKeys) __builtin_trap();
  }
  {
    InputPrinter printer(data + 1, size - 1);
    QueryModelName(printer, "RZ240");
    QueryPrinter(2, printer);
    QueryPrinter(0, printer);
  }
  return 0;
}
