#pragma once
// The printer's built-in character glyphs: 5 x 7 dots for printable ASCII.
#include <array>
#include <cstdint>

namespace rzsim {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Seven rows, top first; bit 4 of a row is its leftmost dot. Bytes outside 0x20-0x7E get a box.
const std::array<std::uint8_t, kGlyphHeight>& GlyphOf(std::uint8_t code);

}  // namespace rzsim
