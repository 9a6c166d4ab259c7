#pragma once
#include <cstdint>
#include <span>

#include "opos/link/print_data.h"
#include "opos/translate/barcode_escape.h"
#include "opos/translate/barcode_types.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {

// What the bar-code escape reads of the receipt station while the data is tokenized.
struct BarcodeEscapeSetup {
  BarcodeEscapeContext checks;  // null toDots: the values are dots
  // RecLineSpacing, CapRec2Color, the turned-180 flag and the QR levels; the maximum width and
  // the rotate-print flag come from the checks.
  BarcodeStation station;
  // The tokenizer's alignment state (TokenizerHooks::alignment); null: left.
  const std::int32_t* alignment = nullptr;
};

// The bar-code escape of the count bytes after ESC |#R: 0 when they are not an escape body
// (the tokenizer keeps them as text); 1 when they are, whether or not a bar code results. A
// bar code adds its item 152, then the item that restores the text's alignment and the
// upside-down item of the turned-180 flag, each behind the items of `block`.
int AddBarcodeEscapeItems(std::span<const std::uint8_t> body, CPrintData& block, const BarcodeEscapeSetup& setup);

// The hook for TokenizerHooks::barcodeEscape; `setup` is copied.
BarcodeEscapeHook MakeBarcodeEscapeHook(const BarcodeEscapeSetup& setup);

}  // namespace rz::opos
