#pragma once
#include <cstdint>
#include <optional>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// OPOS alignment -1 left, -2 centre, -3 right as the builder's alignment; none for any other
// value (a position, which the caller converts to dots).
std::optional<std::int32_t> MapOposBarcodeAlignment(std::int32_t alignment);

// OPOS text position -11 none, -12 above, -13 below; none for any other value.
std::optional<BarcodeTextPosition> MapOposTextPosition(std::int32_t textPosition);

// The builder's rotation for a rotation value 0x0101 (right 90), 0x0102 (left 90) or 0x0103
// (turned 180); any other value is normal.
BarcodeRotation BarcodeRotationFrom(std::int32_t rotation);

// The size rules of a symbology with height and width in dots. `pdf417Sideways`: a PDF417
// symbol is printed 90 degrees left or right, which swaps its bounds.
bool BarcodeSizeAccepted(BarcodeSymbology symbology, std::int32_t height, std::int32_t width, bool pdf417Sideways,
                         std::int32_t recLineWidth);

// Room across the paper for an escape's bar code: the page-mode area while a page-mode print
// is open, 831 dots for PDF417 inside a rotate print, else RecLineWidth.
std::int32_t BarcodeMaximumWidth(BarcodeSymbology symbology, bool pageModeOpen, bool insideRotatePrint,
                                 bool capRec2Color, std::int32_t recLineWidth);

// PrintBarCode's limit on the requested width, also the builder's maximum width: 831 dots
// (1662 without a second colour) for a symbol printed 90 degrees left or right, else RecLineWidth.
std::int32_t PrintBarCodeWidthLimit(bool sideways, bool capRec2Color, std::int32_t recLineWidth);

}  // namespace rz::opos
