#pragma once
#include <cstdint>
#include <string_view>

namespace rz::opos {

// The builder's own symbology codes.
enum class BarcodeSymbology : std::int32_t {
  UpcA = 0,
  UpcE = 1,
  Ean13 = 2,
  Ean8 = 3,
  Code39 = 4,
  Itf = 5,
  Codabar = 6,
  Code93 = 7,
  Code128 = 8,
  Pdf417 = 9,
  QrCode = 10,
  MicroQr = 11,
};

// Alignment: a left position in dots (0 or more) or one of these.
inline constexpr std::int32_t kBarcodeAlignRight = -1;
inline constexpr std::int32_t kBarcodeAlignLeft = -2;
inline constexpr std::int32_t kBarcodeAlignCentre = -3;

enum class BarcodeTextPosition : std::int32_t { None = 1, Above = 2, Below = 3 };

enum class BarcodeRotation : std::int32_t { Normal = 1, Left90 = 2, Right90 = 3, Turned180 = 4 };

bool IsTwoDimensional(BarcodeSymbology symbology);
bool IsQrFamily(BarcodeSymbology symbology);

// One bar code as the builder takes it; lengths in dots. For linear symbols height is the bar
// height and width the widest the symbol may be; for QR Code and Micro QR height is the module
// size and width the largest symbol; for PDF417 both bound the symbol.
struct BarcodeRequest {
  BarcodeSymbology symbology = BarcodeSymbology::Code39;
  std::string_view data;
  std::int32_t alignment = kBarcodeAlignLeft;
  std::int32_t height = 0;
  std::int32_t width = 0;
  BarcodeTextPosition textPosition = BarcodeTextPosition::None;
  BarcodeRotation rotation = BarcodeRotation::Normal;
};

// What the receipt station and the service object supply to a build.
struct BarcodeStation {
  // Room across the paper (BarcodeMaximumWidth, PrintBarCodeWidthLimit).
  std::int32_t maximumWidth = 0;
  std::int32_t recLineWidth = 0;
  std::int32_t recLineSpacing = 0;
  bool capRec2Color = false;
  // The receipt station's turned-180 flag.
  bool turned180 = false;
  // A rotate print is open (the current rotation is not 1).
  bool insideRotatePrint = false;
  std::int32_t qrErrorLevel = 0;
  std::int32_t microQrErrorLevel = 0;
};

}  // namespace rz::opos
