#pragma once
// The picture formats of the graphics commands (GS ( L, GS 8 L).
#include <optional>
#include <utility>

#include "graphic_image.h"
#include "nv_graphics.h"

namespace rzsim {

// Functions of the graphics commands, by the byte after m (0x30).
enum class GraphicsFunction : std::uint8_t {
  Capacity = 0x00,
  Remaining = 0x03,
  PrintBuffer = 0x32,
  KeyList = 0x40,
  DeleteAll = 0x41,
  DeleteKey = 0x42,
  DefineNv = 0x43,
  PrintNv = 0x45,
  StoreBuffer = 0x70,
};

// `body` starts at m (0x30) and runs to the end of the command.
// Define NV graphics: m fn a kc1 kc2 b xL xH yL yH, then b times: c and the plane's rows.
std::optional<std::pair<NvKey, GraphicImage>> ParseNvDefinition(ByteView body);

// Store in the print buffer: m fn a bx by c xL xH yL yH and the rows; c 0x31 first colour, 0x32 second.
struct BufferedPlane {
  int scaleX = 1;
  int scaleY = 1;
  int plane = 0;  // 0 first colour, 1 second
  int width = 0;
  int height = 0;
  Bytes rows;
};
std::optional<BufferedPlane> ParseBufferedPlane(ByteView body);

}  // namespace rzsim
