/*
 * Finds how far one paper must shrink to fit another, in whole percent cut downward; the smallest
 * ratio wins so that both dimensions fit.
 */
#include "output_size.h"

#include <algorithm>
#include <iterator>

namespace rz::ui {
namespace {

int64_t Ratio(int64_t to, int64_t from) { return from > 0 ? to * 100 / from : 0; }
// Cutting to whole dots can lower a ratio, since 3 tenths become 2 dots.
int64_t Dots(int64_t tenths) { return tenths * 100 / 125; }

}  // namespace

int Reduction(PrintableSize from, PrintableSize to) {
  if (from.width <= 0 || from.length <= 0) return 0;
  const int64_t values[] = {
      Ratio(to.width, from.width), Ratio(to.length, from.length),
      Ratio(Dots(to.width), Dots(from.width)),
      Ratio(Dots(to.length), Dots(from.length))};
  const int64_t smallest = *std::min_element(std::begin(values), std::end(values));
  return static_cast<int>(std::min<int64_t>(smallest, INT32_MAX));
}

}  // namespace rz::ui
