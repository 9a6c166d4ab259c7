#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rz::opos {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A packed device-independent bitmap (header, colour table, pixel rows) after every field
// has been checked against the bytes that carry it. Rows are addressed bottom row first.
struct DibImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitCount = 0;  // 1, 4, 8 or 24 (16 and 32 only when the options allow them)
  bool topDown = false;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;
  std::size_t stride = 0;  // bytes per stored row, a multiple of 4

  // The colours of row y counted from the bottom row, `width` of them. An index past the
  // colour table reads black.
  void ReadRow(std::int32_t y, Rgb* out) const;
};

enum class DibStatus { kOk, kBadFormat };

// The largest image the parser accepts in either direction.
inline constexpr std::int64_t kMaxDibSide = 65535;

// What the parser takes beyond its own depths.
struct DibOptions {
  // Uncompressed 16-bit (5-5-5) and 32-bit (B, G, R, unused) rows, as a screen redraw takes them.
  bool highColourRows = false;
};

// Parses a packed DIB: a 12-byte core header or a 40-byte (or longer) info header, 1, 4, 8
// or 24 bits per pixel uncompressed, or RLE8 / RLE4 unpacked into plain rows. Every size is
// checked against `packed` first. Bit-field masks are never taken.
DibStatus ParseDib(std::span<const std::uint8_t> packed, DibImage& out, DibOptions options = {});

// The 14-byte file header in front of a packed DIB: "BM" and the file size it states.
inline constexpr std::size_t kBmpFileHeaderBytes = 14;
bool HasBmpSignature(std::span<const std::uint8_t> file);
// The packed DIB of a BMP file held in memory: the bytes after the file header, up to the
// stated file size (a size of 0, or one past the data, stops at the data's end).
std::span<const std::uint8_t> PackedDibOfFile(std::span<const std::uint8_t> file);
std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at);

}  // namespace rz::opos
