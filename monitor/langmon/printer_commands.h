#pragma once
#include <cstdint>

namespace rz::zenqlm {

// Commands the language monitor sends to the printer on its own.
inline constexpr std::uint8_t kResetCommand[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kResetForSettingsCommand[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S',
                                                            'E',  'T',  '3',  0x1B, 0x3D, 0x03};
inline constexpr std::uint8_t kPaperLayoutQuery[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x32, 0x40};
inline constexpr std::uint8_t kReadFixCommand[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'F', 'I', 'X'};

// DLE EOT n, the real-time status request n (1 to 4).
struct RealTimeRequest {
  explicit RealTimeRequest(int n) : bytes{0x10, 0x04, static_cast<std::uint8_t>(n)} {}
  std::uint8_t bytes[3];
};

}  // namespace rz::zenqlm
