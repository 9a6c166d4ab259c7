#pragma once
// Value rules of the utility's INI, language and logo list files.
#include <string>
#include <string_view>

namespace rz::utility {

// What a missing key reads as.
inline constexpr char16_t kMissingValue[] = u"\u0001";

// Cuts a comment at ";" and trailing blanks (never the first character); mode 1 also turns the
// escapes \n, \t and \0 into line feed, tab and NUL.
void TrimIniValue(int mode, std::u16string& text);

// Text comparison that ignores the case of the letters A to Z only.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view start);
// Position of `part` in `text` ignoring the case of A to Z, or npos.
size_t FindIgnoringAsciiCase(std::u16string_view text, std::u16string_view part);

// The text cut to `capacity` characters (the buffer's size less its terminator).
std::u16string Capped(std::u16string_view text, size_t capacity);

// Decimal number at the start of the text (leading blanks and a sign allowed), 0 without one.
long LeadingNumber(std::u16string_view text);

}  // namespace rz::utility
