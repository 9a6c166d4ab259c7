/*
 * Turns digit runs and dot counts into bounded or rounded numbers.
 */
#include "numeric_text.h"

#include <cmath>

namespace rz::setup {

int LeadingNumber(std::string_view text, int cap) {
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // Checking after each digit ends a long run before it can overflow.
    if (number >= cap) return cap;
  }
  return static_cast<int>(number);
}

double FixDecimals(double number, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(number * scale) / scale;
}

// 420 dots are 52.5 mm and give 53.
int DotsToMillimetres(int dots) { return static_cast<int>(FixDecimals(dots * 0.125, 0)); }

}  // namespace rz::setup
