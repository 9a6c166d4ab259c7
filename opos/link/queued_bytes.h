#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace rz::opos {

// Bytes read from a port in one call as they came, handed out one at a time.
class QueuedBytes {
 public:
  // Reads into the buffer (at most `capacity` bytes) and returns how many came; 0 for none.
  using Read = std::function<std::size_t(std::uint8_t* buffer, std::size_t capacity)>;
  static constexpr std::size_t kCapacity = 256;

  explicit QueuedBytes(Read read) : read_(std::move(read)) {}

  // The next byte, reading once when none is left; false when the read brought none.
  bool Next(std::uint8_t* byte);
  // Forgets what was read and not handed out.
  void Drop() { next_ = end_ = 0; }

 private:
  Read read_;
  std::array<std::uint8_t, kCapacity> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace rz::opos
