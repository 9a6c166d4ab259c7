/*
 * Turns the text of a bar-code escape into a request for the builder in two steps: parsing splits
 * the fields, then checking maps the numbers, converts lengths to dots and applies the size
 * limits. The two failures differ: a failed parse means the bytes are no escape body, a failed
 * check means the bar code is dropped. The data stays a view of the parsed bytes, so those must
 * outlive the request.
 */
#include "opos/translate/barcode_escape.h"

#include <algorithm>
#include <limits>

#include "opos/translate/barcode_checks.h"
#include "opos/translate/barcode_symbology.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the body field by field.
class BodyReader {
 public:
  explicit BodyReader(std::string_view fields) : fields_(fields) {}

  // The letter, then decimal digits; a leading "-" only where `signedValue`.
  bool Field(char letter, bool signedValue, std::int32_t& value) {
    if (at_ == fields_.size() || fields_[at_] != letter) {
      return false;
    }
    ++at_;
    bool negative = false;
    if (signedValue && at_ < fields_.size() && fields_[at_] == '-') {
      negative = true;
      ++at_;
    }
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    while (at_ < fields_.size() && IsDigit(fields_[at_])) {
      // Clamping at each digit keeps the product far inside 64 bits, however long the number:
      // 99999999999 becomes 2147483647. A letter with no digits after it reads as 0.
      magnitude = std::min(kLargest, magnitude * 10 + (fields_[at_] - '0'));
      ++at_;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
  }

  // "d" and everything after it.
  bool Data(std::string_view& data) {
    if (at_ == fields_.size() || fields_[at_] != 'd') {
      return false;
    }
    data = fields_.substr(at_ + 1);
    return true;
  }

 private:
  std::string_view fields_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<BarcodeEscapeBody> ParseBarcodeEscapeBody(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != 'e') {
    return std::nullopt;
  }
  // Only the final "e" is cut off, so the data may itself contain "e" or any field letter.
  // "s108h80w300a-2t-13dCODEe" gives the data "CODE".
  BodyReader reader(bytes.substr(0, bytes.size() - 1));
  BarcodeEscapeBody body;
  // The reader moves forward only and && stops at the first failure, so the fields must come in
  // this order with none left out.
  if (reader.Field('s', false, body.symbology) && reader.Field('h', false, body.height) &&
      reader.Field('w', false, body.width) && reader.Field('a', true, body.alignment) &&
      reader.Field('t', true, body.textPosition) && reader.Data(body.data)) {
    return body;
  }
  return std::nullopt;
}

std::optional<BarcodeEscapeRequest> CheckBarcodeEscape(const BarcodeEscapeBody& body,
                                                       const BarcodeEscapeContext& context) {
  const auto symbology = MapOposSymbology(body.symbology, context.pdf417Enabled);
  const auto text = MapOposTextPosition(body.textPosition);
  // Height and width are tested before conversion, which also refuses fields written without
  // digits.
  if (!symbology || !text || body.height < 1 || body.width < 1) {
    return std::nullopt;
  }
  BarcodeRequest request;
  request.symbology = *symbology;
  request.data = body.data;
  request.textPosition = *text;
  if (const auto named = MapOposBarcodeAlignment(body.alignment)) {
    request.alignment = *named;
  } else {
    // Any other value is a position in map-mode units. It must land between 0 and the line width
    // once converted, because a negative result would be read by the builder as a named alignment.
    request.alignment = context.toDots(body.alignment);
    if (request.alignment < 0 || request.alignment > context.recLineWidth) {
      return std::nullopt;
    }
  }
  // This follows the position check, so a position out of range still refuses the bar code even
  // though its value would be replaced here.
  if (context.insideRotatePrint && IsTwoDimensional(request.symbology)) {
    request.alignment = kBarcodeAlignLeft;
  }
  request.height = context.toDots(body.height);
  request.width = context.toDots(body.width);
  if (!BarcodeSizeAccepted(request.symbology, request.height, request.width, context.insideRotatePrint,
                           context.recLineWidth)) {
    return std::nullopt;
  }
  // The size rules set no upper width for linear symbols, so this limit is what bounds them. It is
  // returned as well, so that the build works with the same figure.
  const std::int32_t maximumWidth = BarcodeMaximumWidth(request.symbology, context.pageModeOpen,
                                                        context.insideRotatePrint, context.capRec2Color,
                                                        context.recLineWidth);
  if (request.width > maximumWidth) {
    return std::nullopt;
  }
  request.rotation = BarcodeRotationFrom(context.currentRotation);
  return BarcodeEscapeRequest{request, maximumWidth};
}

std::int32_t BarcodeEscapeAlignmentItem(std::int32_t alignmentState) {
  // These are OPOS values, where -3 is right; the builder's constants use -3 for centre.
  switch (alignmentState) {
    case -3:
      return kItemAlignRight;
    case -2:
      return kItemAlignCentre;
    default:
      return kItemAlignLeft;
  }
}

}  // namespace rz::opos
