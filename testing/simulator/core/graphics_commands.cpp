/*
 * Turns the body of a graphics command into a picture, with one parser for each of two formats.
 * Both read a ten-byte header, then copy the rows out of the body, and give nullopt when it is too
 * short or a size is zero.
 */
#include "graphics_commands.h"

namespace rzsim {

std::optional<std::pair<NvKey, GraphicImage>> ParseNvDefinition(ByteView body) {
  if (body.size() < 10) return std::nullopt;
  const NvKey key = {body[3], body[4]};
  const int colours = body[5];
  GraphicImage image;
  image.width = static_cast<int>(Le16(body, 6));
  image.height = static_cast<int>(Le16(body, 8));
  if (colours < 1 || colours > 2 || image.width == 0 || image.height == 0) return std::nullopt;
  std::size_t at = 10;
  for (int i = 0; i < colours; ++i) {
    // Tested before subspan, which must stay inside the body. At 20 x 3 dots a plane has 9 bytes:
    // with the byte before its rows the first fills 10 to 19, and the second starts at 20.
    if (at + 1 + image.PlaneBytes() > body.size()) return std::nullopt;
    const auto rows = body.subspan(at + 1, image.PlaneBytes());
    image.planes.emplace_back(rows.begin(), rows.end());
    at += 1 + image.PlaneBytes();
  }
  return std::make_pair(key, std::move(image));
}

std::optional<BufferedPlane> ParseBufferedPlane(ByteView body) {
  if (body.size() < 10) return std::nullopt;
  BufferedPlane plane;
  plane.scaleX = body[3] == 2 ? 2 : 1;
  plane.scaleY = body[4] == 2 ? 2 : 1;
  plane.plane = body[5] == 0x32 ? 1 : 0;
  plane.width = static_cast<int>(Le16(body, 6));
  plane.height = static_cast<int>(Le16(body, 8));
  const std::size_t bytes = static_cast<std::size_t>((plane.width + 7) / 8) * plane.height;
  if (bytes == 0 || body.size() < 10 + bytes) return std::nullopt;
  plane.rows.assign(body.begin() + 10, body.begin() + 10 + static_cast<std::ptrdiff_t>(bytes));
  return plane;
}

}  // namespace rzsim
