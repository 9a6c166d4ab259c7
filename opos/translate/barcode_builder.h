#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// The bytes of an item 152 and its number (the symbol width inside a rotate print, else 0).
struct BarcodeCommand {
  std::vector<std::uint8_t> bytes;
  std::int32_t itemNumber = 0;
};

// Checks the data, sizes the symbol and builds its commands: framing for orientation and
// alignment, then GS k (linear) or GS ( k (PDF417, QR Code, Micro QR). None when the bar code
// is refused; the caller reports that as failure 2.
std::optional<BarcodeCommand> BuildBarcode(const BarcodeRequest& request, const BarcodeStation& station);

}  // namespace rz::opos
