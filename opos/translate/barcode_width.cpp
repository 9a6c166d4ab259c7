/*
 * Works out how wide a linear symbol will be and picks the module width and text font to match.
 * The choice of module tries the sizes 1 to 6 through the width formulas, using the counts
 * measured from the data. The font depends on the module chosen, so it has to be picked
 * afterwards.
 */
#include "opos/translate/barcode_width.h"

namespace rz::opos {
namespace {

// Wide-element widths in dots for modules 1 to 6, indexed by module - 1; a larger module would
// read past the end.
constexpr int kWideElement[] = {3, 5, 9, 11, 14, 18};

bool HasWideElements(BarcodeSymbology symbology) {
  return symbology == BarcodeSymbology::Code39 || symbology == BarcodeSymbology::Itf ||
         symbology == BarcodeSymbology::Codabar;
}

// Symbols whose text is not printed under a module of one dot.
bool NeedsModule2ForText(BarcodeSymbology symbology) {
  switch (symbology) {
    case BarcodeSymbology::UpcA:
    case BarcodeSymbology::UpcE:
    case BarcodeSymbology::Ean13:
    case BarcodeSymbology::Ean8:
    case BarcodeSymbology::Code93:
    case BarcodeSymbology::Code128:
      return true;
    default:
      return false;
  }
}

std::int32_t WidthWithModule(BarcodeSymbology symbology, int n, int s, int module) {
  const int wide = HasWideElements(symbology) ? kWideElement[module - 1] : 0;
  return ComputeBarcodeWidth(symbology, n, module, wide, s);
}

}  // namespace

// Here n is the character count, w the module, v the wide element and s the special count. In Code
// 39 a character has three wide and six narrow elements plus a gap, and 13w + 6v covers start and
// stop. Five characters with w = 2 and v = 5 give 26 + 145 + 30 = 201 dots.
std::int32_t ComputeBarcodeWidth(BarcodeSymbology symbology, int n, int w, int v, int s) {
  switch (symbology) {
    case BarcodeSymbology::UpcA:
    case BarcodeSymbology::Ean13:
      return 95 * w;
    case BarcodeSymbology::UpcE:
      return 51 * w;
    case BarcodeSymbology::Ean8:
      return 67 * w;
    case BarcodeSymbology::Code39:
      return 13 * w + n * (3 * v + 7 * w) + 6 * v;
    case BarcodeSymbology::Itf:
      return v + n * (2 * v + 3 * w) + 6 * w;
    case BarcodeSymbology::Codabar:
      return (5 * w + 2 * v) * (n - s) + s * (4 * w + 3 * v) + w * (n + 1);
    case BarcodeSymbology::Code93:
      return w * (18 * n - 9 * s + 37);
    case BarcodeSymbology::Code128:
      return w * (11 * n + 24);
    default:
      return w;
  }
}

std::optional<BarcodeModule> ChooseBarcodeModuleWidth(BarcodeSymbology symbology, BarcodeRotation rotation, int n,
                                                      int s, std::int32_t limit, BarcodeTextPosition text) {
  const auto r = static_cast<std::int32_t>(rotation);
  if (r < 1 || r > 4) {
    return std::nullopt;
  }
  BarcodeModule best;
  // Keeps the widest symbol within the limit. Code 128 with n = 10 is 134 dots per module, so a
  // limit of 400 gives module 2 and 268 dots, as module 3 needs 402.
  for (int module = 1; module <= 6; ++module) {
    const std::int32_t width = WidthWithModule(symbology, n, s, module);
    if (width <= limit && width > best.width) {
      best = BarcodeModule{module, width};
    }
  }
  const bool textPrinted = text != BarcodeTextPosition::None;
  // Module 2 is used when nothing fits or when the text needs it, without another look at the
  // limit, so the returned width can exceed it.
  if (best.module == 0 || (best.module == 1 && textPrinted && NeedsModule2ForText(symbology))) {
    best = BarcodeModule{2, WidthWithModule(symbology, n, s, 2)};
  }
  return best;
}

BarcodeTextFont ChooseBarcodeTextFont(BarcodeSymbology symbology, int module, BarcodeTextPosition text) {
  // Zero space here keeps the framing from reserving room for text.
  if (text == BarcodeTextPosition::None) {
    return BarcodeTextFont{0, 24, 0};
  }
  BarcodeTextFont font{0, 24, 0};
  if (module == 1 && symbology == BarcodeSymbology::Itf) {
    font = BarcodeTextFont{2, 16, 0};
  } else if (module == 1 && symbology == BarcodeSymbology::Codabar) {
    font.font = 1;
  }
  // The two extra dots separate text and bars: 24-dot text takes 26, and the 16-dot text of narrow
  // ITF takes 18.
  font.space = font.height + 2;
  return font;
}

}  // namespace rz::opos
