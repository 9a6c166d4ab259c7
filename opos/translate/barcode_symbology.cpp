/*
 * Translates OPOS symbology numbers by a plain switch, where none means the bar code cannot be
 * built. The two numberings follow different orders, for instance 103 is EAN-8 with builder code 3
 * while 104 is EAN-13 with code 2, so no offset could replace the cases.
 */
#include "opos/translate/barcode_symbology.h"

namespace rz::opos {

std::optional<BarcodeSymbology> MapOposSymbology(std::int32_t oposSymbology, bool pdf417Enabled) {
  switch (oposSymbology) {
    case 101:
      return BarcodeSymbology::UpcA;
    case 102:
      return BarcodeSymbology::UpcE;
    case 103:
      return BarcodeSymbology::Ean8;
    case 104:
      return BarcodeSymbology::Ean13;
    case 106:
      return BarcodeSymbology::Itf;
    case 107:
      return BarcodeSymbology::Codabar;
    case 108:
      return BarcodeSymbology::Code39;
    case 109:
      return BarcodeSymbology::Code93;
    case 110:
      return BarcodeSymbology::Code128;
    case 201:
      if (pdf417Enabled) {
        return BarcodeSymbology::Pdf417;
      }
      return std::nullopt;
    case 204:
      return BarcodeSymbology::QrCode;
    case 205:
      return BarcodeSymbology::MicroQr;
    default:
      return std::nullopt;
  }
}

}  // namespace rz::opos
