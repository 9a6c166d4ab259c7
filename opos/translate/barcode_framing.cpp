/*
 * Surrounds a symbol with the printer commands that place it and then restore the state for what
 * follows. Upright and turned symbols need an upside-down switch and an alignment; sideways ones
 * are drawn in page mode, which is opened and closed here unless a rotate print is already open.
 * The two public functions are a pair around the drawing commands and must get the same request,
 * station and shape, since the second repeats the first one's decisions.
 */
#include "opos/translate/barcode_framing.h"

#include <algorithm>

namespace rz::opos {
namespace {

bool IsSideways(BarcodeRotation rotation) {
  return rotation == BarcodeRotation::Left90 || rotation == BarcodeRotation::Right90;
}

// ESC a for the named alignments, GS L for a position that leaves room for the symbol.
bool AddAlignment(CommandBytes& out, std::int32_t alignment, std::int32_t symbolWidth, std::int32_t maximumWidth) {
  switch (alignment) {
    case kBarcodeAlignCentre:
      out.Add({0x1B, 0x61, 0x01});
      return true;
    case kBarcodeAlignLeft:
      out.Add({0x1B, 0x61, 0x00});
      return true;
    case kBarcodeAlignRight:
      out.Add({0x1B, 0x61, 0x02});
      return true;
    default:
      // A symbol may end exactly at the limit but not beyond it: with a maximum of 576, a width of
      // 500 fits at position 76 and is refused at 77.
      if (alignment < 0 || alignment + symbolWidth > maximumWidth) {
        return false;
      }
      out.Add({0x1D, 0x4C});
      out.AddWord(alignment);
      return true;
  }
}

// Start of a sideways linear symbol aligned left or at a position.
std::int32_t LeftSidewaysStart(const BarcodeRequest& request, const BarcodeShape& shape) {
  const int above = request.textPosition == BarcodeTextPosition::Above ? shape.text.space : 0;
  // With bars 80 dots high and 24-dot text above, the text needs 26 dots and the start is 106.
  return request.height + above;
}

// Where a sideways linear symbol starts across the page-mode area.
std::int32_t LinearSidewaysStart(const BarcodeRequest& request, const BarcodeStation& station,
                                 const BarcodeShape& shape) {
  if (request.alignment == kBarcodeAlignCentre) {
    // With bars 80 dots high on a 576-dot line the start is 328, so the bars cover 248 to 328 and
    // leave 248 dots on either side. The text is not counted.
    return (request.height + station.recLineWidth) / 2;
  }
  if (request.alignment == kBarcodeAlignRight) {
    const int below = request.textPosition == BarcodeTextPosition::Below ? shape.text.space : 0;
    // Starts from the last dot of the line and moves in by the text's room: 576 - 1 - 26 = 549.
    return station.recLineWidth - 1 - below;
  }
  return LeftSidewaysStart(request, shape);
}

std::optional<std::int32_t> AddSidewaysFraming(CommandBytes& out, const BarcodeRequest& request,
                                               const BarcodeStation& station, const BarcodeShape& shape) {
  // Compares the doubled width because that is the length given to the page area below. The symbol
  // itself may thus be 831 dots wide with a second colour and 1662 without.
  if (2 * shape.width > (station.capRec2Color ? 1662 : 3324)) {
    return std::nullopt;
  }
  // No page-mode commands are sent here, as the open print supplies the page. The symbol width is
  // returned so that it travels as the item's number.
  if (station.insideRotatePrint) {
    if (shape.twoDimensional) {
      out.Add({0x1B, 0x24, 0x00, 0x00});
    } else {
      out.AddFeed(LeftSidewaysStart(request, shape));
    }
    return shape.width;
  }
  // Selects page mode and the print direction, then sets the print area and the start position.
  // The ESC W command is spread over three calls: its origin bytes must be followed directly by
  // the two words for width and length, or the printer would take other bytes as its parameters.
  out.Add({0x1B, 0x4C, 0x1B, 0x54});
  out.AddByte(request.rotation == BarcodeRotation::Right90 ? 3 : 1);
  out.Add({0x1B, 0x57, 0x00, 0x00, 0x00, 0x00});
  out.AddWord(station.recLineWidth);
  out.AddWord(2 * shape.width);
  out.Add({0x1D, 0x24});
  out.AddWord(shape.twoDimensional ? 0 : LinearSidewaysStart(request, station, shape));
  return 0;
}

void AddSidewaysEnd(CommandBytes& out, const BarcodeRequest& request, const BarcodeStation& station,
                    const BarcodeShape& shape) {
  if (shape.twoDimensional) {
    out.AddFeed(std::max(shape.height, station.recLineSpacing));
  } else if (request.textPosition == BarcodeTextPosition::Below) {
    // The line spacing is fed in two parts, first past the text and then the rest: with spacing 30
    // and text 24, that is 24 and 6.
    out.AddFeed(shape.text.height);
    out.AddFeed(station.recLineSpacing - shape.text.height);
  } else {
    out.AddFeed(station.recLineSpacing);
  }
  // The form feed prints the page and returns to standard mode. Inside a rotate print it is left
  // out, so the page stays open.
  if (!station.insideRotatePrint) {
    out.AddByte(0x0C);
  }
}

}  // namespace

std::optional<std::int32_t> AddFramingBefore(CommandBytes& out, const BarcodeRequest& request,
                                             const BarcodeStation& station, const BarcodeShape& shape) {
  if (IsSideways(request.rotation)) {
    return AddSidewaysFraming(out, request, station, shape);
  }
  if (request.rotation == BarcodeRotation::Turned180) {
    out.Add({0x1B, 0x7B, 0x01});
  } else if (station.turned180) {
    // A station that prints upside down is switched back for a normal symbol; AddFramingAfter
    // switches it on again.
    out.Add({0x1B, 0x7B, 0x00});
  }
  if (!AddAlignment(out, request.alignment, shape.width, station.maximumWidth)) {
    return std::nullopt;
  }
  return 0;
}

void AddFramingAfter(CommandBytes& out, const BarcodeRequest& request, const BarcodeStation& station,
                     const BarcodeShape& shape) {
  if (IsSideways(request.rotation)) {
    AddSidewaysEnd(out, request, station, shape);
  } else if (request.rotation == BarcodeRotation::Turned180) {
    out.Add({0x1B, 0x7B, 0x00});
  } else if (station.turned180) {
    out.Add({0x1B, 0x7B, 0x01});
  }
  // Named alignments are negative, so this picks out positions. Without the reset, a left margin
  // set for the symbol would also shift the text after it.
  if (request.alignment >= 0) {
    out.Add({0x1D, 0x4C, 0x00, 0x00});
  }
}

}  // namespace rz::opos
