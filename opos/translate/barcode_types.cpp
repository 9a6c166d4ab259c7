/*
 * Sorts symbologies into groups, so that callers can size and place two-dimensional symbols
 * differently from linear ones.
 */
#include "opos/translate/barcode_types.h"

namespace rz::opos {

bool IsTwoDimensional(BarcodeSymbology symbology) {
  return symbology == BarcodeSymbology::Pdf417 || IsQrFamily(symbology);
}

bool IsQrFamily(BarcodeSymbology symbology) {
  return symbology == BarcodeSymbology::QrCode || symbology == BarcodeSymbology::MicroQr;
}

}  // namespace rz::opos
