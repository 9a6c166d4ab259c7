/*
 * Translates OPOS numbers into the builder's own values and decides which symbol sizes can be
 * printed. An unknown alignment or text position gives none, while an unknown rotation falls back
 * to normal. The size and width checks work in dots, so callers convert map-mode units first. The
 * functions keep no state and share the bounds defined below.
 */
#include "opos/translate/barcode_checks.h"

namespace rz::opos {
namespace {

bool Within(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

constexpr std::int32_t kPdf417Narrowest = 172;
constexpr std::int32_t kPdf417Lowest = 12;
// Longest side of the page-mode print area with a second colour; twice that without.
constexpr std::int32_t kPageAreaBound = 831;

}  // namespace

// The two numberings clash: -1 is left here but right for the builder, so an OPOS value must not
// reach the builder unmapped.
std::optional<std::int32_t> MapOposBarcodeAlignment(std::int32_t alignment) {
  switch (alignment) {
    case -1:
      return kBarcodeAlignLeft;
    case -2:
      return kBarcodeAlignCentre;
    case -3:
      return kBarcodeAlignRight;
    default:
      return std::nullopt;
  }
}

std::optional<BarcodeTextPosition> MapOposTextPosition(std::int32_t textPosition) {
  switch (textPosition) {
    case -11:
      return BarcodeTextPosition::None;
    case -12:
      return BarcodeTextPosition::Above;
    case -13:
      return BarcodeTextPosition::Below;
    default:
      return std::nullopt;
  }
}

BarcodeRotation BarcodeRotationFrom(std::int32_t rotation) {
  switch (rotation) {
    case 0x0101:
      return BarcodeRotation::Right90;
    case 0x0102:
      return BarcodeRotation::Left90;
    case 0x0103:
      return BarcodeRotation::Turned180;
    default:
      return BarcodeRotation::Normal;
  }
}

bool BarcodeSizeAccepted(BarcodeSymbology symbology, std::int32_t height, std::int32_t width, bool pdf417Sideways,
                         std::int32_t recLineWidth) {
  switch (symbology) {
    // For QR symbols height is the module size, and 21 is the side of the smallest symbol at one
    // dot per module; Micro QR starts at 11.
    case BarcodeSymbology::QrCode:
      return Within(height, 1, 16) && Within(width, 21, recLineWidth);
    case BarcodeSymbology::MicroQr:
      return Within(height, 1, 16) && Within(width, 11, recLineWidth);
    case BarcodeSymbology::Pdf417:
      // Sideways, the height runs across the paper. With a line of 576 dots, height 600 and width
      // 500 pass upright but are refused here.
      if (pdf417Sideways) {
        return Within(height, kPdf417Lowest, recLineWidth) && Within(width, kPdf417Narrowest, kPageAreaBound);
      }
      return Within(height, kPdf417Lowest, kPageAreaBound) && Within(width, kPdf417Narrowest, recLineWidth);
    default:
      return height <= 255;
  }
}

std::int32_t PrintBarCodeWidthLimit(bool sideways, bool capRec2Color, std::int32_t recLineWidth) {
  if (sideways) {
    return capRec2Color ? kPageAreaBound : 2 * kPageAreaBound;
  }
  return recLineWidth;
}

std::int32_t BarcodeMaximumWidth(BarcodeSymbology symbology, bool pageModeOpen, bool insideRotatePrint,
                                 bool capRec2Color, std::int32_t recLineWidth) {
  // An open page-mode print takes precedence: without a second colour even PDF417 inside a rotate
  // print gets 1662, not 831.
  if (pageModeOpen) {
    return capRec2Color ? kPageAreaBound : 2 * kPageAreaBound;
  }
  if (symbology == BarcodeSymbology::Pdf417 && insideRotatePrint) {
    return kPageAreaBound;
  }
  return recLineWidth;
}

}  // namespace rz::opos
