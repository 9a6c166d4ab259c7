#pragma once
// DEVMODEs of any form held in caller memory: recognition, conversion between sizes and the
// write-back into a caller's format. Every DEVMODE comes with the extent of its memory, and
// nothing is read or written beyond dmSize + dmDriverExtra or that extent.
#include <cstdint>
#include <optional>
#include <span>

#include "devmode_layout.h"

namespace rz::driver {

struct DevModeHeader {
  uint16_t specVersion = 0;
  uint16_t driverVersion = 0;
  uint16_t size = 0;
  uint16_t driverExtra = 0;
};

// The header when the memory holds a whole DEVMODE (at least up to dmFields), else none.
std::optional<DevModeHeader> ReadHeader(std::span<const uint8_t> devmode);

// True when dmDriverExtra is 3762 and the private part behind dmSize starts with the mark.
bool IsDriverDevMode(std::span<const uint8_t> devmode);

// ConvertDevModeParts: bytes copied, or -1 when either form is unknown or does not fit.
int ConvertDevModeParts(std::span<const uint8_t> source, std::span<uint8_t> target);

// WriteBackDevMode: the current DEVMODE into `output` in the form of `input` (or whole when
// `input` is empty). The number of bytes the output DEVMODE takes, or none on failure.
std::optional<uint32_t> WriteBackDevMode(const DriverDevMode& current,
                                         std::span<const uint8_t> input,
                                         std::span<uint8_t> output);

inline std::span<const uint8_t> BytesOf(const DriverDevMode& dev) {
  return {reinterpret_cast<const uint8_t*>(&dev), sizeof dev};
}
inline std::span<uint8_t> BytesOf(DriverDevMode& dev) {
  return {reinterpret_cast<uint8_t*>(&dev), sizeof dev};
}

}  // namespace rz::driver
