/*
 * Splits a band into runs of rows that are alike in being blank or inked and in being flagged, and
 * writes each run through a ByteWriter. SendBand finds the run, changes the range mode when
 * needed, then feeds blank rows or hands inked ones to SendRasterBlocks. That cuts the run into
 * blocks of at most 48 rows, each sent over the byte span its own ink needs. A two-colour block
 * encodes each plane twice, first to learn the length its header carries and then to write. A
 * failed write comes back as false and ends the band.
 */
#include "raster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace rz::cmnd {
namespace {

constexpr int32_t kBlockRows = 48;
constexpr int32_t kMaxOffset = 71;  // byte offset of the first sent dot, at most 568 dots
constexpr int32_t kMaxRowBytes = 255;

// Eight source bytes (white bits, first pixel on top) to printer bytes (ink bits, first dot at
// bit 0): inverted, and the bits of each byte reversed.
uint64_t InkWord(uint64_t white) {
  // For 0x7F, first pixel black, the inversion gives 0x80 and the swaps of neighbouring bits,
  // pairs and nibbles move that bit to 0x01. No bit leaves its byte, so the machine's byte order
  // does not matter.
  uint64_t v = ~white;
  v = ((v >> 1) & 0x5555555555555555) | ((v & 0x5555555555555555) << 1);
  v = ((v >> 2) & 0x3333333333333333) | ((v & 0x3333333333333333) << 2);
  return ((v >> 4) & 0x0F0F0F0F0F0F0F0F) | ((v & 0x0F0F0F0F0F0F0F0F) << 4);
}

// `count` source bytes of a row from byte `from` to printer bytes, eight at a time.
void InkBytes(const uint8_t* row, int32_t from, int32_t count, uint8_t* out) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, row + from + i, sizeof word);
    word = InkWord(word);
    std::memcpy(out + i, &word, sizeof word);
  }
  for (; i < count; ++i) out[i] = static_cast<uint8_t>(InkWord(row[from + i]));  // the low byte alone
}

// The sent part of a row: byte offset x, n bytes, dots firstDot..rightEdge.
struct RasterSpan {
  // The defaults describe rows without ink: one byte is still sent, and rightEdge -1 leaves no dot
  // in it.
  int32_t x = 0, n = 1, firstDot = 0, rightEdge = -1;
};

RasterSpan CutToInk(const InkBox& box, int32_t width) {
  RasterSpan s;
  if (box.empty) return s;
  // One dot right of the ink is kept where the row has one. Ink in pixels 0..7 of 576 gives
  // rightEdge 8 and so n = (8 - 0 + 8) / 8 = 2 bytes.
  s.rightEdge = box.right < width - 1 ? box.right + 1 : box.right;
  s.x = std::min(box.left / 8, kMaxOffset);
  s.firstDot = 8 * s.x;
  // The byte count has to fit one header byte, so dots from firstDot + 2040 on are cut off.
  s.rightEdge = std::min(s.rightEdge, s.firstDot + 8 * kMaxRowBytes - 1);
  s.n = std::max(1, (s.rightEdge - s.firstDot + 8) / 8);
  return s;
}

const uint8_t* Row(const BandView& band, int32_t row) {
  return band.bits + static_cast<size_t>(row) * static_cast<size_t>(band.stride);
}

bool IsWhitePixel(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

// Left and right inked pixel of one row, or false when the row has none.
bool RowInk(const BandView& band, const uint8_t* row, int32_t& left, int32_t& right) {
  if (!band.twoColour) {
    int32_t first = 0;
    while (first < band.stride && row[first] == 0xFF) ++first;
    if (first == band.stride) return false;
    // The walk back needs no lower bound, because byte `first` is known to hold ink. The extent is
    // in whole bytes: ink in byte 0 alone gives 0..7.
    int32_t last = band.stride - 1;
    while (row[last] == 0xFF) --last;
    left = 8 * first;
    right = 8 * last + 7;
    return true;
  }
  // Stride bytes past the last whole pixel are padding and must not count as ink.
  const int32_t pixels = std::min(band.width, band.stride / 3);
  int32_t first = -1, last = -1;
  for (int32_t c = 0; c < pixels; ++c) {
    if (IsWhitePixel(row + 3 * c)) continue;
    if (first < 0) first = c;
    last = c;
  }
  if (first < 0) return false;
  left = first;
  right = last;
  return true;
}

// 1-bit rows folded into one, whose ink gives the extent of all: a byte of the fold stays
// white only where it is white in every row.
InkBox MonoBounds(const BandView& band, int32_t firstRow, int32_t rowCount) {
  const size_t stride = static_cast<size_t>(band.stride);
  std::vector<uint8_t> folded(stride, 0xFF);
  InkBox box;
  for (int32_t y = firstRow; y < firstRow + rowCount; ++y) {
    const uint8_t* row = Row(band, y);
    if (IsBlankRow(row, band.stride)) continue;
    if (box.empty) box.top = y;
    box.empty = false;
    box.bottom = y;
    // A clear bit is ink, so AND collects it: 0x7F and 0xFE fold to 0x7E, inked at both ends.
    for (size_t i = 0; i < stride; ++i) folded[i] &= row[i];
  }
  if (!box.empty) RowInk(band, folded.data(), box.left, box.right);
  return box;
}

// The first range with a marker that covers the row decides, even when its flag is 0; later
// overlapping ranges are not looked at.
bool Flagged(const BandView& band, int32_t row) {
  if (!band.ranges) return false;
  for (int i = 0; i < kRowRanges; ++i) {
    const RowRange& r = band.ranges[i];
    if (r.marker == 0) continue;
    // The end is formed in 64 bits, since firstRow + rowCount can exceed int32_t.
    const int64_t first = r.firstRow, end = first + int64_t{r.rowCount};
    if (row >= first && row < end) return r.flag != 0;
  }
  return false;
}

int PlaneLevel(const uint8_t* pixel, int plane) {
  const int b = pixel[0], g = pixel[1], r = pixel[2];
  // Darkness from 0 for white to 255 for black; the weights add up to 16, hence the shift by 4.
  // Plane 2 rises to full at 176 and stays there, while plane 1 starts above that: 177 gives 0 and
  // 255 gives 78 * 255 / 78 = 255.
  const int d = 255 - ((5 * r + 9 * g + 2 * b) >> 4);
  if (plane == 1) return d > 176 ? (d - 177) * 255 / 78 : 0;
  return d > 176 ? 255 : d * 255 / 176;
}

}  // namespace

bool IsBlankRow(const uint8_t* row, int32_t stride) {
  int32_t i = 0;
  for (; i + 8 <= stride; i += 8) {  // eight bytes a step; an inked row ends at its first ink
    uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    if (word != ~uint64_t{0}) return false;
  }
  for (; i < stride; ++i) {
    if (row[i] != 0xFF) return false;
  }
  return true;
}

InkBox FindBandBounds(const BandView& band, int32_t firstRow, int32_t rowCount) {
  if (!band.twoColour) return MonoBounds(band, firstRow, rowCount);
  InkBox box;
  for (int32_t y = firstRow; y < firstRow + rowCount; ++y) {
    int32_t left = 0, right = 0;
    if (!RowInk(band, Row(band, y), left, right)) continue;
    if (box.empty) {
      box = {false, left, y, right, y};
      continue;
    }
    box.left = std::min(box.left, left);
    box.right = std::max(box.right, right);
    box.bottom = y;
  }
  return box;
}

// One command feeds at most 255 dots, so 300 becomes 255 and 45. Zero or fewer dots send nothing
// and succeed.
bool FeedDots(ByteWriter& out, int32_t dots) {
  while (dots > 0) {
    const int32_t n = std::min<int32_t>(dots, 255);
    if (!out.Put(std::initializer_list<uint8_t>{0x1B, 0x4A, static_cast<uint8_t>(n)})) {
      return false;
    }
    dots -= n;
  }
  return true;
}

bool SetRangeMode(ByteWriter& out, bool on) {
  const uint8_t bytes[] = {0x1D, 0x65, 0x68, static_cast<uint8_t>(on ? 1 : 0), 0x00};
  return out.Put(bytes);
}

bool BandEncoder::SendBand(const BandView& band, int32_t& rangeMode) {
  char text[48];
  std::snprintf(text, sizeof text, "<GetBBox %d %d", band.width, band.rows);
  Trace(text);
  Trace(">SendData");
  bool ok = true;
  for (int32_t row = 0; ok && row < band.rows;) {
    const bool blank = IsBlankRow(Row(band, row), band.stride);
    const bool flagged = Flagged(band, row);
    int32_t end = row + 1;
    while (end < band.rows && IsBlankRow(Row(band, end), band.stride) == blank &&
           Flagged(band, end) == flagged) {
      ++end;
    }
    // The mode has to change before the rows it applies to. A value other than kRangeModeOn counts
    // as off, so unflagged rows then send no command.
    if (flagged != (rangeMode == kRangeModeOn)) {
      ok = SetRangeMode(out_, flagged);
      rangeMode = flagged ? kRangeModeOn : 1;
    }
    if (ok) ok = blank ? FeedDots(out_, end - row) : SendRasterBlocks(band, row, end - row);
    row = end;
  }
  Trace("<SendData");
  // Range mode does not stay on past the end of a band that was sent in full.
  if (ok && rangeMode == kRangeModeOn) {
    ok = SetRangeMode(out_, false);
    rangeMode = 1;
  }
  return ok;
}

// 100 rows go out as blocks of 48, 48 and 4. Each is cut to its own ink, so a wide row widens just
// its own block.
bool BandEncoder::SendRasterBlocks(const BandView& band, int32_t firstRow, int32_t rowCount) {
  for (int32_t done = 0; done < rowCount; done += kBlockRows) {
    const int32_t rows = std::min(kBlockRows, rowCount - done);
    const bool ok = band.twoColour ? SendTwoColourBlock(band, firstRow + done, rows)
                                   : SendRasterRows(band, firstRow + done, rows);
    if (!ok) return false;
  }
  return true;
}

bool BandEncoder::SendRasterRows(const BandView& band, int32_t firstRow, int32_t rowCount) {
  const RasterSpan s = CutToInk(FindBandBounds(band, firstRow, rowCount), band.width);
  std::vector<uint8_t> block(6 + static_cast<size_t>(s.n) * rowCount);
  const uint8_t header[] = {0x1D, 0x65, 0x76, static_cast<uint8_t>(s.x), static_cast<uint8_t>(s.n),
                            static_cast<uint8_t>(rowCount)};
  std::memcpy(block.data(), header, sizeof header);
  const int lastDots = s.rightEdge - s.firstDot - 8 * (s.n - 1) + 1;  // 1..8, or less if empty
  // Clears the dots right of rightEdge in the last byte: with rightEdge 8 and n 2, lastDots is 1
  // and the mask 0x01.
  const uint8_t lastMask = lastDots >= 8 ? 0xFF : lastDots <= 0 ? 0 : (1u << lastDots) - 1;
  const int32_t present = std::clamp(band.stride - s.x, 0, s.n);  // bytes past the row stay 0
  uint8_t* out = block.data() + sizeof header;
  for (int32_t y = firstRow; y < firstRow + rowCount; ++y, out += s.n) {
    InkBytes(Row(band, y), s.x, present, out);
    out[s.n - 1] &= lastMask;
  }
  return out_.Put(block);
}

// A blank run takes two bytes, an inked one four bytes and then n bytes per row. The size is
// returned whether or not the records are written; a failed write shows only in ok_.
size_t BandEncoder::EncodeTwoColourPlane(const BandView& band, int32_t firstRow,
                                         int32_t rowCount, int plane, bool write) {
  const uint8_t mark = plane == 1 ? 0x00 : 0x80;
  const int cells = dither_.Cells();
  size_t total = 0;
  std::vector<uint8_t> record;
  for (int32_t row = firstRow; row < firstRow + rowCount;) {
    const bool blank = IsBlankRow(Row(band, row), band.stride);
    int32_t end = row + 1;
    while (end < firstRow + rowCount && IsBlankRow(Row(band, end), band.stride) == blank) ++end;
    const auto k = static_cast<uint8_t>(end - row);
    record.clear();
    if (blank) {
      record = {static_cast<uint8_t>(mark | 0x01), k};
    } else {
      const RasterSpan s = CutToInk(FindBandBounds(band, row, end - row), band.width);
      record = {static_cast<uint8_t>(mark | 0x02), static_cast<uint8_t>(s.x),
                static_cast<uint8_t>(s.n), k};
      const int32_t pixels = std::min(band.width, band.stride / 3);
      for (int32_t y = row; y < end; ++y) {
        const uint8_t* line = Row(band, y);
        for (int32_t j = 0; j < s.n; ++j) {
          uint8_t ink = 0;
          for (int bit = 0; bit < 8; ++bit) {
            const int32_t c = s.firstDot + 8 * j + bit;
            if (c > s.rightEdge || c >= pixels) break;
            const int level = PlaneLevel(line + 3 * c, plane);
            // Level 0 gives threshold 0 and level 255 gives `cells`. The matrix is addressed by
            // band row and pixel, not by position in the block, so the pattern runs on across
            // blocks and cuts.
            const int threshold = static_cast<int>(level * cells / 255.0 + 0.5);
            if (dither_.At(y, c) < threshold) ink |= static_cast<uint8_t>(1 << bit);
          }
          record.push_back(ink);
        }
      }
    }
    total += record.size();
    if (write && !out_.Put(record)) ok_ = false;
    row = end;
  }
  return total;
}

bool BandEncoder::SendTwoColourBlock(const BandView& band, int32_t firstRow, int32_t rowCount) {
  const size_t size1 = EncodeTwoColourPlane(band, firstRow, rowCount, 1, false);
  const size_t size2 = EncodeTwoColourPlane(band, firstRow, rowCount, 2, false);
  // The length covers both planes and the closing 0xFF. At most it is 2 * (4 + 255 * 48) + 1 =
  // 24489, which fits the two header bytes, low byte first.
  const size_t s = size1 + size2 + 1;
  ok_ = out_.Put(std::initializer_list<uint8_t>{0x1D, 0x65, 0x76, 0xFF,
                                                static_cast<uint8_t>(s & 0xFF),
                                                static_cast<uint8_t>(s >> 8)});
  // Passing ok_ as `write` skips the planes once the header has failed, and plane 2 once plane 1
  // has.
  EncodeTwoColourPlane(band, firstRow, rowCount, 1, ok_);
  EncodeTwoColourPlane(band, firstRow, rowCount, 2, ok_);
  return ok_ && out_.Put(std::initializer_list<uint8_t>{0xFF});
}

}  // namespace rz::cmnd
