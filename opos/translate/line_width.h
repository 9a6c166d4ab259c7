#pragma once
#include <cstdint>
#include <span>
#include <type_traits>

namespace rz::opos {

// What the measurement reads of the service object and the device entry.
struct LineWidthSettings {
  std::int32_t characterSet = 0;
  // FuncLanguageSpec "D" or LanguageSpec "0".
  bool japanese = false;
  // The device entry's AnkCharsSpacing as a number.
  std::int32_t ankCharsSpacing = 0;
};

// Walks the items of one block in processing order and measures its rotated sections (from an
// item 154 or 155 to the next 156): both framing items get the printed length of the section's
// longest line in dots. Only the numbers of items 154, 155 and 156 change.
class LineWidthWalker {
 public:
  explicit LineWidthWalker(const LineWidthSettings& settings) : settings_(settings) {}

  void Visit(std::int32_t code, std::int32_t& number, std::span<const std::uint8_t> bytes);

 private:
  void VisitInSection(std::int32_t code, std::int32_t& number, std::span<const std::uint8_t> bytes);
  void EndLine();
  void Measure(std::span<const std::uint8_t> bytes);
  // Width of the character at the start of `bytes`, and how many bytes it takes. Widths are
  // 64-bit: a width factor may be any number a sequence carries.
  std::int64_t MeasureCharacter(std::span<const std::uint8_t> bytes, std::size_t& taken);
  std::int64_t MeasureChinese936(std::span<const std::uint8_t> bytes, std::size_t& taken) const;
  std::int64_t MeasureThai(std::uint8_t byte);
  std::int64_t Narrow() const { return std::int64_t{characterWidth_} * widthFactor_; }

  LineWidthSettings settings_;
  std::int32_t* opening_ = nullptr;
  std::int32_t characterWidth_ = 0;
  std::int32_t widthFactor_ = 1;
  bool kanji_ = false;
  int thaiState_ = 0;
  std::int32_t line_ = 0;
  std::int32_t longest_ = 0;
};

// CRJDevice::MeasureLineWidth over a block's items (objects or pointers with code, number and
// data), in processing order.
template <class Items>
void MeasureLineWidth(Items& items, const LineWidthSettings& settings) {
  LineWidthWalker walker(settings);
  for (auto& entry : items) {
    auto& item = [&]() -> auto& {
      if constexpr (requires { entry->code; }) {
        return *entry;
      } else {
        return entry;
      }
    }();
    walker.Visit(item.code, item.number, std::span<const std::uint8_t>(item.data.data(), item.data.size()));
  }
}

}  // namespace rz::opos
