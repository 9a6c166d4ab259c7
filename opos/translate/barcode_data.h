#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// What the width formulas need of accepted data: the symbol characters n and the special
// characters s.
struct BarcodeDataMeasure {
  int characters = 0;
  int special = 0;
};

// The longest data a GS k command carries: its length is one byte.
inline constexpr std::size_t kLinearDataLimit = 255;

// Checks the data's length and characters for the symbology (UPC-E also for zero
// suppression); none when the data is refused.
std::optional<BarcodeDataMeasure> CheckBarcodeData(BarcodeSymbology symbology, std::string_view data);

}  // namespace rz::opos
