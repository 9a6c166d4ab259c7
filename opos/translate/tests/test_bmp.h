#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "opos/translate/dib.h"

namespace rz::opos::testing {

// A hand-made BMP file: an info header, a colour table for 1, 4 and 8 bits per pixel and
// rows padded to 4 bytes. `pixel(x, y)` gives a colour index (or, at 16, 24 and 32 bits, an
// index into `palette` whose colour is stored, 16 bits as 5-5-5); y counts from the top row.
struct BmpShape {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::int32_t bitCount = 24;
  bool topDown = false;
  std::vector<Rgb> palette{{0, 0, 0}, {0xFF, 0xFF, 0xFF}};
  std::function<int(std::int32_t x, std::int32_t y)> pixel = [](std::int32_t, std::int32_t) { return 0; };
};

std::vector<std::uint8_t> MakeBmp(const BmpShape& shape);

// Header offsets within a file MakeBmp made.
inline constexpr std::size_t kFileSizeAt = 2;
inline constexpr std::size_t kHeaderSizeAt = 14;
inline constexpr std::size_t kWidthAt = 18;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kPlanesAt = 26;
inline constexpr std::size_t kBitCountAt = 28;
inline constexpr std::size_t kCompressionAt = 30;
inline constexpr std::size_t kColoursUsedAt = 46;

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);

}  // namespace rz::opos::testing
