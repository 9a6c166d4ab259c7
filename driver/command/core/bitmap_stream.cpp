// Routine table B: each page written as a BMP file image instead of printer commands.
#include <algorithm>
#include <cstring>
#include <vector>

#include "job.h"

namespace rz::cmnd {
namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

// The result also sets where the pixel data begins: 1 bit gives 54 + 4 × 2 = 62, 16 bits give 54 +
// 4 × 3 = 66. Depths not listed, 24 among them, have no table and start at 54.
uint32_t PaletteEntries(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16: return 3;
    default: return 0;
  }
}

bool Rotated(const Job& job) {
  return job.priv.Geometry.orientation == 2 || job.priv.Geometry.orientation == 3;
}

class BitmapStreamRoutines : public Routines {
 public:
  bool JobStart(Job&) override { return true; }
  bool EndDocument(Job&) override { return true; }

  // Writes the headers before any band arrives, so the sizes come from the page rectangle, with
  // its sides swapped for orientations 2 and 3. A 576 × 100 page at 1 bit has 72-byte rows and a
  // file size of 100 × 72 + 62 = 7262.
  bool StartPage(Job& job) override {
    const int bits = job.priv.Geometry.bitsPerPel;
    int32_t width = job.pageRect.right - job.pageRect.left;
    int32_t height = job.pageRect.bottom - job.pageRect.top;
    if (Rotated(job)) std::swap(width, height);
    const uint32_t entries = PaletteEntries(bits);
    const uint32_t dataOffset = 54 + 4 * entries;
    // BMP rows end on a 4-byte boundary: 570 pixels at 1 bit need 601 / 32 = 18 words, or 72
    // bytes. Negative sides count as zero here.
    const uint64_t rowBytes = ((static_cast<uint64_t>(std::max(width, 0)) * bits + 31) / 32) * 4;
    const uint64_t fileSize = rowBytes * static_cast<uint64_t>(std::max(height, 0)) + dataOffset;
    std::vector<uint8_t> h = {'B', 'M'};
    Put32(h, static_cast<uint32_t>(fileSize));
    Put32(h, 0);
    Put32(h, dataOffset);
    Put32(h, 40);
    Put32(h, static_cast<uint32_t>(width));
    Put32(h, static_cast<uint32_t>(height));
    Put16(h, 1);
    Put16(h, static_cast<uint16_t>(bits));
    // 30 bytes are written so far; the other 24 of the info header (compression, image size,
    // resolution, colour counts) stay zero.
    h.resize(54, 0);
    if (bits == 8) {
      for (uint32_t i = 0; i < 256; ++i) h.insert(h.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    } else if (bits == 1) {
      // Entries are blue, green, red, zero: bit 0 is black and bit 1 is white.
      h.insert(h.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    } else {
      h.resize(dataOffset, 0);  // counted entries are written, as zeros
    }
    return job.out.Put(h) && job.out.Flush();
  }

  // The row buffer lasts for one page; the next page's first band sizes it again.
  bool EndPage(Job& job) override {
    row_.clear();
    row_.shrink_to_fit();
    return job.out.Flush();
  }

  // Must run before SendBand, which copies no more than this buffer holds. The length comes from
  // the whole band's width, or its height when rotated, not from the band's rectangle.
  bool FirstBand(Job& job, const BandView& band) override {
    const int bits = job.priv.Geometry.bitsPerPel;
    const int32_t pixels = Rotated(job) ? band.bandHeight : band.bandWidth;
    if (bits <= 0 || pixels <= 0) return false;
    row_.assign((static_cast<size_t>(bits) * pixels + 7) / 8, 0);
    return true;
  }

  bool SendBand(Job& job, const BandView& band) override {
    if (!band.bits) return false;
    const int bits = job.priv.Geometry.bitsPerPel;
    const bool invert = job.priv.PrivateFlags & driver::private_flags::kInvertBitmap;
    // Never more than the row buffer or the source row holds.
    const size_t wanted = (static_cast<size_t>(bits) * std::max(band.width, 0) + 7) / 8;
    const size_t count = std::min({wanted, row_.size(), static_cast<size_t>(band.stride)});
    for (int32_t y = 0; y < band.rows; ++y) {
      const uint8_t* source = band.bits + static_cast<size_t>(y) * band.stride;
      std::memcpy(row_.data(), source, count);
      // Works on the copied row, since the band's bits are read-only, and leaves the padding zero.
      if (invert) {
        for (size_t i = 0; i < count; ++i) row_[i] = static_cast<uint8_t>(~row_[i]);
      }
      if (!WritePaddedRow(job, count)) return false;
    }
    return true;
  }

 private:
  bool WritePaddedRow(Job& job, size_t count) {
    static constexpr uint8_t kZeros[3] = {0, 0, 0};
    // A count of 70 gets 2 zero bytes and 72 gets none; the outer remainder turns 4 into 0.
    const size_t pad = (4 - count % 4) % 4;
    return job.out.Put({row_.data(), count}) && job.out.Put({kZeros, pad});
  }

  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<Routines> MakeBitmapStreamRoutines() {
  return std::make_unique<BitmapStreamRoutines>();
}

}  // namespace rz::cmnd
