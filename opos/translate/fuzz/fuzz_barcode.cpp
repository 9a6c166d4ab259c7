// Bar codes: the escape body (ESC |#R) and its checks, the PrintBarCode data checks, sizing
// (QR Code, Micro QR, PDF417) and the commands, with the request chosen by the input.
#include <cstdint>
#include <string>

#include "opos/translate/barcode_builder.h"
#include "opos/translate/barcode_data.h"
#include "opos/translate/barcode_escape.h"
#include "opos/translate/qr_encoder.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;

// Fields are drawn in a fixed order, so the same input bytes give the same station again. Adding,
// removing or reordering a draw changes what every saved input means.
BarcodeStation ChooseStation(FuzzedDataProvider& input) {
  BarcodeStation station;
  station.maximumWidth = input.ConsumeIntegralInRange<std::int32_t>(-1, 1000);
  station.recLineWidth = input.ConsumeIntegralInRange<std::int32_t>(0, 832);
  station.recLineSpacing = input.ConsumeIntegralInRange<std::int32_t>(0, 255);
  station.capRec2Color = input.ConsumeBool();
  station.turned180 = input.ConsumeBool();
  station.insideRotatePrint = input.ConsumeBool();
  station.qrErrorLevel = input.ConsumeIntegralInRange<std::int32_t>(-1, 4);
  station.microQrErrorLevel = input.ConsumeIntegralInRange<std::int32_t>(-1, 4);
  return station;
}

// A request that yields no command is an accepted outcome; the only thing checked is that a
// command which was built has bytes in it.
void Build(const BarcodeRequest& request, const BarcodeStation& station) {
  const auto command = BuildBarcode(request, station);
  if (command) Check(!command->bytes.empty());
}

// PrintBarCode: every field straight from the input, the data last.
void PrintBarCode(FuzzedDataProvider& input, const BarcodeStation& station) {
  BarcodeRequest request;
  request.symbology = static_cast<BarcodeSymbology>(input.ConsumeIntegralInRange<int>(0, 11));
  request.alignment = input.ConsumeIntegralInRange<std::int32_t>(-3, 1000);
  request.height = input.ConsumeIntegralInRange<std::int32_t>(-1, 2000);
  request.width = input.ConsumeIntegralInRange<std::int32_t>(-1, 2000);
  request.textPosition = static_cast<BarcodeTextPosition>(input.ConsumeIntegralInRange<int>(1, 3));
  request.rotation = static_cast<BarcodeRotation>(input.ConsumeIntegralInRange<int>(1, 4));
  // Takes everything that is left, so any field drawn after this point would get no input to vary
  // it.
  const std::string data = input.ConsumeRemainingBytesAsString();
  request.data = data;
  // The result does not gate the build: Build also runs on data that this check turned down, so
  // the builder is exercised with both kinds.
  CheckBarcodeData(request.symbology, request.data);
  Build(request, station);
}

// The escape: the body text (the rest of the input) parsed, checked and built as the
// tokenizer's hook does.
void Escape(FuzzedDataProvider& input, const BarcodeStation& station) {
  BarcodeEscapeContext context;
  // The values shared with the station are copied rather than drawn again, so the escape checks
  // and the builder work from one and the same printer setup.
  context.recLineWidth = station.recLineWidth;
  context.pdf417Enabled = input.ConsumeBool();
  context.capRec2Color = station.capRec2Color;
  context.insideRotatePrint = station.insideRotatePrint;
  context.currentRotation = input.ConsumeIntegralInRange<std::int32_t>(0, 5);
  // The conversion is left at its default in some runs. When set, it divides by three with
  // truncation, so 10 units become 3 dots.
  if (input.ConsumeBool()) context.toDots = [](std::int32_t units) { return units / 3; };
  const std::string body = input.ConsumeRemainingBytesAsString();
  const auto parsed = ParseBarcodeEscapeBody(body);
  // Text that does not parse ends the run normally, as does a parsed escape that the checks refuse
  // below.
  if (!parsed) return;
  const auto request = CheckBarcodeEscape(*parsed, context);
  if (!request) return;
  BarcodeStation escapeStation = station;
  // The width limit found by the escape checks replaces the one drawn for the station; the other
  // station fields stay as they were.
  escapeStation.maximumWidth = request->maximumWidth;
  Build(request->request, escapeStation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  const int path = input.ConsumeIntegralInRange<int>(0, 2);
  // The station is drawn before the path is taken, even though the last path does not use it, so
  // its draws come at the same place in the input for all three.
  const BarcodeStation station = ChooseStation(input);
  switch (path) {
    case 0:
      PrintBarCode(input, station);
      break;
    case 1:
      Escape(input, station);
      break;
    default: {
      const int qrKind = input.ConsumeBool() ? kQrEncodeKindQr : 11;
      const int qrLevel = input.ConsumeIntegralInRange<int>(-1, 4);
      const QrSymbolSize symbol = QrEncode(input.ConsumeRemainingBytesAsString(), qrKind, qrLevel);
      // QR Code has 40 versions, so a zero-based index runs from 0 to 39. It is checked only when
      // the encoder reports success.
      if (symbol.status == kQrEncodeOk) Check(symbol.versionIndex >= 0 && symbol.versionIndex < 40);
      break;
    }
  }
  return 0;
}
