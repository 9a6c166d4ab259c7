/*
 * Grades a token by its code and number as printable, out of range or unsupported, and turns the
 * worst grade of a block into a result code. The grades rise with severity, so the header's
 * template keeps the largest one, which ValidateDataResult then maps.
 */
#include "opos/translate/data_validation.h"

#include <algorithm>
#include <array>

#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

constexpr std::int32_t kReceiptStation = 2;

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

// Codes of sequences that are accepted but print nothing on this printer.
constexpr std::array<std::int32_t, 13> kUnsupportedCodes{105, 106, 118, 119, 120, 125, 301,
                                                          302, 303, 304, 9106, 9303, 9304};

bool IsUnsupported(std::int32_t code) {
  return std::find(kUnsupportedCodes.begin(), kUnsupportedCodes.end(), code) != kUnsupportedCodes.end();
}

int Answer(bool printable, int otherwise) { return printable ? kTokenPrintable : otherwise; }

}  // namespace

int ValidateToken(std::int32_t station, std::int32_t code, std::int32_t number, bool capRec2Color) {
  switch (code) {
    case kItemSecondColour:
      return Answer(capRec2Color, kTokenUnsupported);
    case kItemPaperCut:
    case kItemFeedCut:
      if (station != kReceiptStation) {
        return kTokenUnsupported;
      }
      // A number of -1 passes here, as it does for underline and the scales; 0 does not.
      return Answer(number == -1 || InRange(number, 1, 100), kTokenOutOfRange);
    case kItemBitmap:
      // Unlike the other numbers, one outside 1 to 21 counts as unsupported here, and -1 is
      // refused too.
      return Answer(InRange(number, 1, 21), kTokenUnsupported);
    case kItemUnderline:
      return Answer(number == -1 || number == 1 || number == 2, kTokenOutOfRange);
    case kItemHorizontalScale:
    case kItemVerticalScale:
      return Answer(number == -1 || InRange(number, 1, 8), kTokenOutOfRange);
    default:
      // Codes without a rule of their own are printable unless listed above.
      return IsUnsupported(code) ? kTokenUnsupported : kTokenPrintable;
  }
}

std::int32_t ValidateDataResult(int worst) {
  switch (worst) {
    case kTokenPrintable:
      return 0;
    case kTokenOutOfRange:
      return 106;
    default:
      return 111;
  }
}

}  // namespace rz::opos
