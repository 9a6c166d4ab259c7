#pragma once
// Numbers in the texts of device entries and dialogs.
#include <string_view>

namespace rz::setup {

// The leading decimal digits of a text as a number, held to `cap` (0 without digits).
int LeadingNumber(std::string_view text, int cap);
// A number rounded to `digits` decimals.
double FixDecimals(double number, int digits);
// Dots at 8 per millimetre, rounded to whole millimetres.
int DotsToMillimetres(int dots);

}  // namespace rz::setup
