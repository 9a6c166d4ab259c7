#pragma once
#include <cstdint>
#include <optional>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// Width in dots of a linear symbol of n characters (s special) with module w and wide element v.
std::int32_t ComputeBarcodeWidth(BarcodeSymbology symbology, int n, int w, int v, int s);

struct BarcodeModule {
  int module = 0;
  std::int32_t width = 0;
};

// The module width whose symbol is widest within `limit` (module 2 when none fits, or when
// a UPC, EAN, Code 93 or Code 128 symbol with text would need module 1). None only for a
// rotation outside 1-4.
std::optional<BarcodeModule> ChooseBarcodeModuleWidth(BarcodeSymbology symbology, BarcodeRotation rotation, int n,
                                                      int s, std::int32_t limit, BarcodeTextPosition text);

// The human-readable text under or over a linear symbol.
struct BarcodeTextFont {
  // GS f value: 0 the 12-dot font, 1 the 10-dot, 2 the 8-dot.
  std::uint8_t font = 0;
  // Text height in dots.
  int height = 24;
  // Room the text takes beside the bars: 0 without text.
  int space = 0;
};

BarcodeTextFont ChooseBarcodeTextFont(BarcodeSymbology symbology, int module, BarcodeTextPosition text);

}  // namespace rz::opos
