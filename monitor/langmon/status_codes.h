#pragma once
#include <cstdint>

namespace rz::zenqlm {

// A printer status decoded into a status code, with the paper-near-end flag.
struct DecodedStatus {
  std::int32_t code = 0;
  bool paperNearEnd = false;
};

// The printer's automatic status block (4 bytes).
DecodedStatus DecodeAutoStatus(const std::uint8_t block[4]);
// The answers p1 to p4 to the real-time status requests DLE EOT 1 to 4.
DecodedStatus DecodeRealTimeStatus(const std::uint8_t answers[4]);

// The print queue's PRINTER_INFO_6 status bits for a status code.
std::uint32_t QueueBitsFor(std::int32_t code);

inline constexpr std::uint32_t kQueueNotAvailable = 0x1000;

// The reason codes that do not hold the job writer back.
bool IsUncriticalStatus(std::int32_t code);

}  // namespace rz::zenqlm
