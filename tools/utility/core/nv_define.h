#pragma once
// BMP pictures into the printer's NV graphics define command (GS 8 L, raster format), or
// only the room a picture takes in NV memory. No scaling: one dot per pixel.
#include <cstdint>
#include <span>

#include "printer_io.h"

namespace rz::utility {

inline constexpr int kPictureCannotOpen = -50;
inline constexpr int kPictureNotRegistrable = -51;
inline constexpr int kPictureNoMemory = -52;
inline constexpr int kPictureTooLarge = -53;

// Largest picture the printer registers: 1023 bytes (8184 dots) wide, 288 × 8 dots high.
inline constexpr uint32_t kMaxNvRowBytes = 1023;
inline constexpr uint32_t kMaxNvRowGroups = 288;

// Room of a picture: row bytes × height × colours + 24.
uint32_t NvDefineSize(uint32_t width, uint32_t height, int colours);
bool NvPictureFits(int64_t width, int64_t height);

// The size of the whole BMP file's picture; 0 or -53 with `size` set, else -51 or -52 with 0.
// With `twoColours` a 4- or 8-bit picture counts two colours, a 1-bit one, any other depth is
// refused.
int MeasureNvPicture(std::span<const uint8_t> file, bool twoColours, uint32_t& size);

// The define command for `key` (low byte first), behind the error-auto prefix when it is on;
// 0, -51, -52 or -53.
int BuildNvDefineCommand(std::span<const uint8_t> file, uint16_t key, bool twoColours, bool errorAuto,
                         Bytes& command);

// The outside converter's answer: its result (the command's length − 6, or a negative code)
// and the picture's size in dots. 0 with `size` the command's length, or the utility's code.
int ConverterResultCode(int32_t result, int32_t width, int32_t height, uint32_t& size);

}  // namespace rz::utility
