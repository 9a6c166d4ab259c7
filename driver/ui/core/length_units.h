#pragma once
// Lengths as the pages show and read them: stored in 0.1 mm, shown in millimetres with one
// decimal or in inches with two.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz::ui {

enum class Unit { Millimetres, Inches };

// "12.5" for 125 in millimetres; "0.49" for 125 in inches (value × 100 / 254). Negative values
// keep one sign in front: "-1.5", "-0.5".
std::u16string FormatLength(int64_t tenths, Unit unit);

// Typed text back to 0.1 mm (inches: hundredths × 254 / 100): an optional sign, digits and at
// most one (millimetres) or two (inches) decimals. None for anything else, or for an empty
// text.
std::optional<int64_t> ParseLength(std::u16string_view text, Unit unit);

// A range shown beside its field: "[5.0 - 80.0] mm", "[-1.5 - 1.5] mm", "[0.20 - 3.15] inch".
std::u16string FormatRange(int64_t low, int64_t high, Unit unit, std::u16string_view unitText);

}  // namespace rz::ui
