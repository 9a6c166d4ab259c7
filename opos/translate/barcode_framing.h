#pragma once
#include <cstdint>
#include <optional>

#include "opos/translate/barcode_types.h"
#include "opos/translate/barcode_width.h"
#include "opos/translate/command_bytes.h"

namespace rz::opos {

// The size of a symbol on paper, and for linear symbols the text beside it.
struct BarcodeShape {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool twoDimensional = false;
  BarcodeTextFont text;
};

// Commands that place the symbol before it is drawn. None when it does not fit; otherwise the
// item's number (the symbol width inside a rotate print, else 0).
std::optional<std::int32_t> AddFramingBefore(CommandBytes& out, const BarcodeRequest& request,
                                             const BarcodeStation& station, const BarcodeShape& shape);

// Commands that restore orientation and position after the symbol.
void AddFramingAfter(CommandBytes& out, const BarcodeRequest& request, const BarcodeStation& station,
                     const BarcodeShape& shape);

}  // namespace rz::opos
