#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "opos/translate/barcode_types.h"

namespace rz::opos {

// The fields of a bar-code escape body "s#h#w#a#t#d<data>e", as written.
struct BarcodeEscapeBody {
  std::int32_t symbology = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t alignment = 0;
  std::int32_t textPosition = 0;
  std::string_view data;
};

// The body of the count bytes after ESC |#R; none when they are not a body (the tokenizer then
// keeps them as text). Numbers too large for 32 bits stop at the largest value.
std::optional<BarcodeEscapeBody> ParseBarcodeEscapeBody(std::string_view bytes);

// What the escape's checks read of the service object and the receipt station.
struct BarcodeEscapeContext {
  std::int32_t recLineWidth = 0;
  bool pdf417Enabled = false;
  bool capRec2Color = false;
  bool pageModeOpen = false;
  bool insideRotatePrint = false;
  // The rotation RotatePrint has put in force.
  std::int32_t currentRotation = 1;
  // Map-mode units to dots (CPOSPrinter::ConvertToDots).
  std::function<std::int32_t(std::int32_t)> toDots;
};

struct BarcodeEscapeRequest {
  BarcodeRequest request;
  std::int32_t maximumWidth = 0;
};

// The builder's request for an escape body; none drops the bar code.
std::optional<BarcodeEscapeRequest> CheckBarcodeEscape(const BarcodeEscapeBody& body,
                                                       const BarcodeEscapeContext& context);

// The item that restores the text's alignment after an escape's bar code, for the receipt
// station's alignment state (-1 left, -2 centre, -3 right).
std::int32_t BarcodeEscapeAlignmentItem(std::int32_t alignmentState);

}  // namespace rz::opos
