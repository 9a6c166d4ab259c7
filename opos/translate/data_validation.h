#pragma once
#include <cstdint>

namespace rz::opos {

// Answers of CRJDevice::ValidateToken.
inline constexpr int kTokenPrintable = 0;
inline constexpr int kTokenOutOfRange = 1;
inline constexpr int kTokenUnsupported = 2;

// Whether the printer can print a token of `station` (2 is the receipt).
int ValidateToken(std::int32_t station, std::int32_t code, std::int32_t number, bool capRec2Color);

// The worst answer over a block's items (objects or pointers with code and number).
template <class Items>
int WorstTokenAnswer(const Items& items, std::int32_t station, bool capRec2Color) {
  int worst = kTokenPrintable;
  for (const auto& entry : items) {
    const auto& item = [&]() -> const auto& {
      if constexpr (requires { entry->code; }) {
        return *entry;
      } else {
        return entry;
      }
    }();
    const int answer = ValidateToken(station, item.code, item.number, capRec2Color);
    worst = answer > worst ? answer : worst;
  }
  return worst;
}

// ValidateData's result code for the worst answer: 0, 106 (out of range) or 111.
std::int32_t ValidateDataResult(int worst);

}  // namespace rz::opos
