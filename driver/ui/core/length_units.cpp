/*
 * Converts between stored 0.1 mm values and text in integer arithmetic. Inch conversions cut
 * toward zero both ways, so a round trip may lose a little: 125 shows as 0.49, which reads back as
 * 49 * 254 / 100 = 124.
 */
#include "length_units.h"

#include <cstdio>
#include <cstring>

namespace rz::ui {
namespace {

constexpr int64_t kMaxDigitsValue = 1'000'000'000;  // typed text beyond this is refused

std::u16string Ascii(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// The sign is printed apart from the number because the whole part of -5 is 0, which would lose it
// in "-0.5".
std::u16string Decimal(int64_t value, int decimals) {
  const bool negative = value < 0;
  // Negating as unsigned stays defined even for the smallest int64_t.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value)
                                      : static_cast<uint64_t>(value);
  const uint64_t scale = decimals == 1 ? 10 : 100;
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / scale), decimals,
                static_cast<unsigned long long>(magnitude % scale));
  return Ascii(text);
}

}  // namespace

std::u16string FormatLength(int64_t tenths, Unit unit) {
  if (unit == Unit::Millimetres) return Decimal(tenths, 1);
  return Decimal(tenths * 100 / 254, 2);
}

std::optional<int64_t> ParseLength(std::u16string_view text, Unit unit) {
  const int decimals = unit == Unit::Millimetres ? 1 : 2;
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int64_t whole = 0;
  int digits = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits) {
    whole = whole * 10 + (text[at] - u'0');
    // Tested after each digit, so however long the text is, the value stays far from overflow in
    // the multiplications below.
    if (whole > kMaxDigitsValue) return std::nullopt;
  }
  int fractionDigits = 0;
  if (at < text.size() && text[at] == u'.') {
    for (++at; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
      if (++fractionDigits > decimals) return std::nullopt;
      whole = whole * 10 + (text[at] - u'0');
      ++digits;
    }
  }
  // Leftover characters refuse the text, and so does a lone sign or point; "5." and ".5" both
  // pass.
  if (at != text.size() || digits == 0) return std::nullopt;
  // Pads to the full number of decimals: "3.1" inches becomes 310 hundredths, then 787 tenths of a
  // millimetre.
  for (; fractionDigits < decimals; ++fractionDigits) whole *= 10;
  const int64_t value = unit == Unit::Millimetres ? whole : whole * 254 / 100;
  return negative ? -value : value;
}

std::u16string FormatRange(int64_t low, int64_t high, Unit unit, std::u16string_view unitText) {
  std::u16string text(u"[");
  text.append(FormatLength(low, unit));
  text.append(u" - ");
  text.append(FormatLength(high, unit));
  text.append(u"] ");
  text.append(unitText);
  return text;
}

}  // namespace rz::ui
