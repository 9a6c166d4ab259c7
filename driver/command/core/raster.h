#pragma once
// Turning a band of rendered rows into printer commands: blank rows as feeds, inked rows as
// raster blocks cut to their inked width, two-colour bands as two dithered planes, and the
// range mode around flagged rows.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "band_info.h"
#include "dither.h"
#include "output.h"

namespace rz::cmnd {

// One band as the encoder reads it. Rows are `stride` bytes apart; 1-bit rows have a set bit
// for white (first pixel in the top bit), 24-bit rows hold B, G, R per pixel.
struct BandView {
  const uint8_t* bits = nullptr;
  int32_t stride = 0;
  int32_t width = 0;  // pixels
  int32_t rows = 0;
  bool twoColour = false;
  const RowRange* ranges = nullptr;  // kRowRanges entries, or null for none
  int32_t rangeMode = 1;             // range mode at the start of the band
  int32_t bandWidth = 0, bandHeight = 0;  // band information +8, +12
};

// Inked extent of some rows: pixels left..right inclusive; empty when no row has ink.
struct InkBox {
  bool empty = true;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

bool IsBlankRow(const uint8_t* row, int32_t stride);
InkBox FindBandBounds(const BandView& band, int32_t firstRow, int32_t rowCount);

bool FeedDots(ByteWriter& out, int32_t dots);
bool SetRangeMode(ByteWriter& out, bool on);

using TraceFn = std::function<void(const std::string&)>;

class BandEncoder {
 public:
  BandEncoder(ByteWriter& out, const DitherMatrix& dither, TraceFn trace = {})
      : out_(out), dither_(dither), trace_(std::move(trace)) {}

  // SendBandRows; `rangeMode` is the mode at the start of the band and is left as it ends.
  bool SendBand(const BandView& band, int32_t& rangeMode);
  // Raster blocks of at most 48 rows for an inked run.
  bool SendRasterBlocks(const BandView& band, int32_t firstRow, int32_t rowCount);
  // EncodeTwoColourPlane: bytes of one plane's records; writes them only when `write`.
  size_t EncodeTwoColourPlane(const BandView& band, int32_t firstRow, int32_t rowCount,
                              int plane, bool write);

 private:
  bool SendRasterRows(const BandView& band, int32_t firstRow, int32_t rowCount);
  bool SendTwoColourBlock(const BandView& band, int32_t firstRow, int32_t rowCount);
  void Trace(const std::string& text) const {
    if (trace_) trace_(text);
  }
  ByteWriter& out_;
  const DitherMatrix& dither_;
  TraceFn trace_;
  bool ok_ = true;
};

}  // namespace rz::cmnd
