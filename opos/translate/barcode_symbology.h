#pragma once
#include <cstdint>
#include <optional>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// The builder's symbology for an OPOS symbology number, the same for PrintBarCode and the
// bar-code escape. PDF417 only when the device entry enables it (Func2DBarcode "1"); every
// other number, Data Matrix and GS1 DataBar included, has none.
std::optional<BarcodeSymbology> MapOposSymbology(std::int32_t oposSymbology, bool pdf417Enabled);

}  // namespace rz::opos
