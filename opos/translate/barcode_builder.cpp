/*
 * Turns a barcode request into printer command bytes, or nullopt when the data, rotation, size or
 * framing rules it out. BuildBarcode checks the data, sizes the symbol, then writes the framing,
 * the symbol and the closing framing into one buffer. Sizing must come first because the framing
 * ahead of the symbol depends on its shape. Symbol carries the choices made while sizing over to
 * the drawing functions, so what is printed matches what was measured.
 */
#include "opos/translate/barcode_builder.h"

#include "opos/translate/barcode_data.h"
#include "opos/translate/barcode_framing.h"
#include "opos/translate/pdf417_size.h"
#include "opos/translate/qr_encoder.h"

namespace rz::opos {
namespace {

constexpr std::int32_t kQrMaxModuleSize = 16;

// An enum can hold a number outside its named values, so the range is checked on the number
// itself.
bool RotationKnown(BarcodeRotation rotation) {
  const auto value = static_cast<std::int32_t>(rotation);
  return value >= 1 && value <= 4;
}

// One symbol: its size on paper and how to draw it.
struct Symbol {
  BarcodeShape shape;
  // Set for linear and QR symbols; PDF417 leaves it 0 and keeps its module in pdf417.
  int module = 0;
  Pdf417Layout pdf417;
  int qrLevel = 0;
};

// Digits sent of UPC and EAN data: a given check digit is left to the printer.
std::string_view SentData(BarcodeSymbology symbology, std::string_view data) {
  switch (symbology) {
    case BarcodeSymbology::UpcA:
    case BarcodeSymbology::UpcE:
      // Twelve digits such as 036000291452 go out as 03600029145. Data that already lacks the
      // check digit is shorter than the limit or equal to it and stays whole.
      return data.substr(0, 11);
    case BarcodeSymbology::Ean13:
      return data.substr(0, 12);
    case BarcodeSymbology::Ean8:
      return data.substr(0, 7);
    default:
      return data;
  }
}

std::optional<Symbol> SizeLinear(const BarcodeRequest& request, const BarcodeStation& station,
                                 const BarcodeDataMeasure& measure) {
  if (request.height < 1 || request.height > 255) {
    return std::nullopt;  // GS h carries one byte
  }
  // The text position and rotation take part in the choice of module width, and the resulting
  // width must also fit the station.
  const auto module = ChooseBarcodeModuleWidth(request.symbology, request.rotation, measure.characters,
                                               measure.special, request.width, request.textPosition);
  if (!module || module->width > station.maximumWidth) {
    return std::nullopt;
  }
  Symbol symbol;
  symbol.module = module->module;
  symbol.shape.width = module->width;
  symbol.shape.height = request.height;
  symbol.shape.text = ChooseBarcodeTextFont(request.symbology, module->module, request.textPosition);
  return symbol;
}

std::optional<Symbol> SizePdf417(const BarcodeRequest& request) {
  const auto layout = ChoosePdf417Layout(static_cast<int>(request.data.size()), request.width, request.height);
  if (!layout) {
    return std::nullopt;
  }
  Symbol symbol;
  symbol.pdf417 = *layout;
  symbol.shape = BarcodeShape{layout->Width(), layout->Height(), true, {}};
  return symbol;
}

// For QR symbols request.height is the module size in dots, 1 to 16, not the height of the symbol.
// The side is the module count times that size: 21 modules at 4 give 84 dots, which needs a
// request.width of at least 84.
std::optional<Symbol> SizeQr(const BarcodeRequest& request, const BarcodeStation& station) {
  const bool qr = request.symbology == BarcodeSymbology::QrCode;
  const int level = qr ? station.qrErrorLevel : station.microQrErrorLevel;
  // Encoded here only to learn the size; the printer is sent the plain data and the level and
  // builds the symbol itself.
  const QrSymbolSize size = QrEncode(request.data, static_cast<int>(request.symbology), level);
  if (size.status != kQrEncodeOk || request.height < 1 || request.height > kQrMaxModuleSize) {
    return std::nullopt;
  }
  const std::int32_t side = size.Modules() * request.height;
  if (side > request.width) {
    return std::nullopt;
  }
  Symbol symbol;
  symbol.module = request.height;
  symbol.qrLevel = static_cast<int>(QrLevelFromArgument(level));
  symbol.shape = BarcodeShape{side, side, true, {}};
  return symbol;
}

std::optional<Symbol> SizeSymbol(const BarcodeRequest& request, const BarcodeStation& station,
                                 const BarcodeDataMeasure& measure) {
  switch (request.symbology) {
    case BarcodeSymbology::Pdf417:
      return SizePdf417(request);
    case BarcodeSymbology::QrCode:
    case BarcodeSymbology::MicroQr:
      return SizeQr(request, station);
    default:
      return SizeLinear(request, station, measure);
  }
}

// GS ( k with its parameter count and the function bytes.
void AddSymbolFunction(CommandBytes& out, std::initializer_list<std::uint8_t> function) {
  out.Add({0x1D, 0x28, 0x6B});
  // Counts the function bytes alone, without the three command bytes ahead of it.
  out.AddWord(static_cast<int>(function.size()));
  out.Add(function);
}

// GS ( k store function: cn 50 30 and the data.
void AddSymbolData(CommandBytes& out, std::uint8_t cn, std::string_view data) {
  out.Add({0x1D, 0x28, 0x6B});
  // The three extra bytes are cn, 0x50 and 0x30, so ten bytes of data give a count of 13.
  out.AddWord(static_cast<int>(data.size()) + 3);
  out.Add({cn, 0x50, 0x30});
  out.AddText(data);
  // Prints the symbol just stored, so every setting function has to be sent before AddSymbolData
  // is called.
  AddSymbolFunction(out, {cn, 0x51, 0x30});
}

void AddLinear(CommandBytes& out, const BarcodeRequest& request, const Symbol& symbol) {
  const std::string_view sent = SentData(request.symbology, request.data);
  out.Add({0x1D, 0x68});
  out.AddByte(request.height);
  out.Add({0x1D, 0x48});
  // The request counts text positions from 1, the printer from 0.
  out.AddByte(static_cast<int>(request.textPosition) - 1);
  out.Add({0x1D, 0x66, symbol.shape.text.font, 0x1D, 0x77});
  out.AddByte(symbol.module);
  out.Add({0x1D, 0x6B});
  // The symbology's number is added directly, so the values of the linear symbologies must keep
  // matching the printer's own numbering.
  out.AddByte(0x41 + static_cast<int>(request.symbology));
  // The length is that of the digits sent, which can be one less than the request's data.
  out.AddByte(static_cast<int>(sent.size()));
  out.AddText(sent);
}

// Columns, rows, module and row factor are all sent explicitly, so the printer keeps to the layout
// whose width and height the framing was given.
void AddPdf417(CommandBytes& out, const BarcodeRequest& request, const Pdf417Layout& layout) {
  AddSymbolFunction(out, {0x30, 0x41, static_cast<std::uint8_t>(layout.columns)});
  AddSymbolFunction(out, {0x30, 0x42, static_cast<std::uint8_t>(layout.rows)});
  AddSymbolFunction(out, {0x30, 0x43, static_cast<std::uint8_t>(layout.module)});
  AddSymbolFunction(out, {0x30, 0x44, static_cast<std::uint8_t>(layout.rowFactor)});
  AddSymbolFunction(out, {0x30, 0x45, 0x30, 0x31});
  AddSymbolFunction(out, {0x30, 0x46, 0x00});
  AddSymbolData(out, 0x30, request.data);
}

void AddQr(CommandBytes& out, const BarcodeRequest& request, const Symbol& symbol) {
  const std::uint8_t model = request.symbology == BarcodeSymbology::QrCode ? 0x32 : 0x33;
  AddSymbolFunction(out, {0x31, 0x41, model, 0x00});
  AddSymbolFunction(out, {0x31, 0x43, static_cast<std::uint8_t>(symbol.module)});
  // Levels are sent as digit characters: level 1 becomes 0x31.
  AddSymbolFunction(out, {0x31, 0x45, static_cast<std::uint8_t>(0x30 + symbol.qrLevel)});
  AddSymbolData(out, 0x31, request.data);
}

void AddSymbol(CommandBytes& out, const BarcodeRequest& request, const Symbol& symbol) {
  switch (request.symbology) {
    case BarcodeSymbology::Pdf417:
      return AddPdf417(out, request, symbol.pdf417);
    case BarcodeSymbology::QrCode:
    case BarcodeSymbology::MicroQr:
      return AddQr(out, request, symbol);
    default:
      return AddLinear(out, request, symbol);
  }
}

}  // namespace

std::optional<BarcodeCommand> BuildBarcode(const BarcodeRequest& request, const BarcodeStation& station) {
  const auto measure = CheckBarcodeData(request.symbology, request.data);
  // The rotation is checked before sizing because the linear module width depends on it.
  if (!measure || !RotationKnown(request.rotation)) {
    return std::nullopt;
  }
  const auto symbol = SizeSymbol(request, station, *measure);
  if (!symbol) {
    return std::nullopt;
  }
  CommandBytes out;
  // Framing can still refuse the request; the bytes gathered so far are then dropped with the
  // buffer, so a caller gets a whole command or none.
  const auto itemNumber = AddFramingBefore(out, request, station, symbol->shape);
  if (!itemNumber) {
    return std::nullopt;
  }
  AddSymbol(out, request, *symbol);
  AddFramingAfter(out, request, station, symbol->shape);
  return BarcodeCommand{out.Take(), *itemNumber};
}

}  // namespace rz::opos
