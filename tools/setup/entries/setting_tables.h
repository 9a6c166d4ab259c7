#pragma once
// The value tables by which the setup tool turns dialog texts and entry values into the
// printer's setting numbers.
#include <cstdint>
#include <string_view>

#include "device_names.h"

namespace rz::setup {

// Density in percent ("70".."130" in the text) -> -6..6; none 0.
std::int16_t DensityValue(std::string_view text);
// RZ240 speed ("100".."220" mm/s in the text) -> 1..13; none 9.
std::uint8_t Rz240SpeedValue(std::string_view text);
// Other models: the text "1".."11" -> that number; else 9.
std::uint8_t SpeedLevelValue(std::string_view text);
// RZ240 print width from the print-columns index.
std::uint8_t Rz240WidthFromIndex(int index, bool fontCAbsent);
// RZ240 print width from an entry: the Font A count of the line list (its first number),
// else the line characters.
std::uint8_t Rz240WidthFromEntry(std::string_view recLineCharsList, std::string_view recLineChars);
// Other models' print width from the print-columns index.
std::uint8_t OtherWidthFromIndex(Model model, int index, bool fontCAbsent);
// Language setting ("0".."4" or its name) -> 0..4; else 1.
std::uint8_t LanguageValue(std::string_view text);
// Error alert ("N"/"None", "O"/"One Time", "C"/"Continuous") -> 1..3; none 1.
std::uint8_t ErrorAlertValue(std::string_view text);
// Buzzer interval ("Pattern 1".."Pattern 5" or "1".."5") -> 1..5; none 2.
std::uint8_t BuzzerIntervalValue(std::string_view text);
// Buzzer repetitions ("0".."5" or "Zero".."Five") -> 0..5; none 3.
std::uint8_t BuzzerRepetitionValue(std::string_view text);
// Top of form at the automatic logo ("11.5", "4.5", "1.5") in tenths of a mm; none 115.
std::uint8_t TofAtAutoLogoValue(std::string_view text);

// The serial line of combos 1006 and 1007.
std::string_view BaudDigits(int baudIndex);
char ParityCharacter(int formatIndex);
char DataBitsCharacter(int formatIndex);

}  // namespace rz::setup
