#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace rz::opos {

inline constexpr std::int32_t kMaxOutputId = 65535;

// The OutputID of each queued request: 1 to 65535, then 1 again.
class OutputIdCounter {
 public:
  std::int32_t Next();
  void Set(std::int32_t value);
  std::int32_t Get() const;

 private:
  mutable std::mutex mutex_;
  std::int32_t value_ = 1;
};

// GS ( H fn 0x30: the printer answers with the four characters once everything before it
// has been printed.
using ProcessIdRequest = std::array<std::uint8_t, 11>;
inline constexpr std::size_t kProcessIdRequestLength = 11;

// The four characters: the OutputID as upper-case hexadecimal digits when the request
// wants completion, four spaces otherwise.
ProcessIdRequest MakeProcessIdRequest(std::int32_t outputId, bool wantsCompletion);
// Writes the OutputID's digits into bytes 7 to 10 of a request.
void SetProcessIDDigits(std::int32_t outputId, ProcessIdRequest& request);
// The OutputID of the four characters of a process-id answer; nullopt for four spaces.
// Each character counts as its low nibble, plus 9 unless its high nibble is 3.
std::optional<std::int32_t> OutputIdOfAnswer(const std::uint8_t (&digits)[4]);

}  // namespace rz::opos
