/*
 * Hands out OutputIDs under a mutex and turns an ID into the four hexadecimal characters of a
 * process-id request, and those of the answer back into the ID.
 */
#include "opos/link/output_id.h"

namespace rz::opos {

std::int32_t OutputIdCounter::Next() {
  std::lock_guard lock(mutex_);
  // value_ starts at 1, so the first call gives 2 unless Set came before.
  value_ = value_ >= kMaxOutputId ? 1 : value_ + 1;
  return value_;
}

void OutputIdCounter::Set(std::int32_t value) {
  std::lock_guard lock(mutex_);
  value_ = value;
}

std::int32_t OutputIdCounter::Get() const {
  std::lock_guard lock(mutex_);
  return value_;
}

ProcessIdRequest MakeProcessIdRequest(std::int32_t outputId, bool wantsCompletion) {
  ProcessIdRequest request{0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, 0x20, 0x20, 0x20, 0x20};
  if (wantsCompletion) SetProcessIDDigits(outputId, request);
  return request;
}

void SetProcessIDDigits(std::int32_t outputId, ProcessIdRequest& request) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) {
    // The highest nibble goes first: 26 is 0x001A and gives "001A"; bits above the low 16 are
    // dropped.
    const int nibble = (outputId >> (12 - 4 * i)) & 0x0F;
    request[7 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kDigits[nibble]);
  }
}

std::optional<std::int32_t> OutputIdOfAnswer(const std::uint8_t (&digits)[4]) {
  if (digits[0] == 0x20 && digits[1] == 0x20 && digits[2] == 0x20 && digits[3] == 0x20) return std::nullopt;
  std::int32_t id = 0;
  for (std::uint8_t digit : digits) {
    // 'A' is 0x41, so 1 + 9 = 10; 'a' (0x61) gives 10 as well.
    const int value = (digit & 0xF0) == 0x30 ? (digit & 0x0F) : (digit & 0x0F) + 9;
    id = id * 16 + value;
  }
  return id;
}

}  // namespace rz::opos
