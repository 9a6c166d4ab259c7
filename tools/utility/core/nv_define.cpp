/*
 * Turns a BMP file into the bytes of an NV graphics define command, or only computes the room it
 * needs. Measuring and building both read the file through ReadPicture and choose the colour count
 * through ColoursOf, so they refuse the same files. Building then checks the limits, converts the
 * pixels to one or two planes and writes the header followed by each plane. Running out of memory
 * is caught and returned as a code. ConverterResultCode brings an outside converter's answer into
 * the same set of codes.
 */
#include "nv_define.h"

#include <new>

#include "exchanges.h"
#include "opos/translate/bitmap_converter.h"

namespace rz::utility {
namespace {

using opos::CBitmapConverter;
using opos::DibImage;
using opos::MonoPlane;

constexpr size_t kFileHeaderBytes = 14;

// The picture behind the file header, up to the file's real end (the header's size field is
// not trusted).
int ReadPicture(std::span<const uint8_t> file, DibImage& image) {
  if (file.size() < kFileHeaderBytes || file[0] != 'B' || file[1] != 'M') return kPictureNotRegistrable;
  const opos::DibOptions options{.highColourRows = true};
  if (opos::ParseDib(file.subspan(kFileHeaderBytes), image, options) != opos::DibStatus::kOk) {
    return kPictureNotRegistrable;
  }
  return 0;
}

// Colours the picture is converted in, or 0 when two colours were asked of a depth that has none.
int ColoursOf(const DibImage& image, bool twoColours) {
  if (!twoColours || image.bitCount == 1) return 1;
  return image.bitCount == 4 || image.bitCount == 8 ? 2 : 0;
}

// Rounds up to whole bytes: 8 dots take 1 byte, 9 dots take 2.
uint32_t RowBytes(uint32_t width) { return (width + 7) / 8; }

// A plane of the command: rows top row first, a set bit prints a dot.
void AppendPlane(const MonoPlane& plane, uint32_t rowBytes, Bytes& out) {
  // Walks the plane from its last stored row to its first and inverts each byte, so a clear bit in
  // the plane becomes a printed dot. The step between rows is the plane's own row length, while
  // only rowBytes of each row are sent.
  for (int32_t y = plane.height - 1; y >= 0; --y) {
    const uint8_t* row = plane.bits.data() + static_cast<size_t>(y) * plane.RowBytes();
    for (uint32_t i = 0; i < rowBytes; ++i) out.push_back(static_cast<uint8_t>(~row[i]));
  }
}

void AppendLe(Bytes& out, uint64_t value, int bytes) {
  // Lowest byte first: 661 in four bytes is 95 02 00 00 in hexadecimal.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t NvDefineSize(uint32_t width, uint32_t height, int colours) {
  return RowBytes(width) * height * static_cast<uint32_t>(colours) + 24;
}

// A width of 8184 dots fits and 8185 does not, as it needs 1024 bytes. A height of 2304 fits and
// 2305 does not, as it needs 289 groups.
bool NvPictureFits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && (width + 7) / 8 <= kMaxNvRowBytes && (height + 7) / 8 <= kMaxNvRowGroups;
}

int MeasureNvPicture(std::span<const uint8_t> file, bool twoColours, uint32_t& size) {
  size = 0;
  try {
    DibImage image;
    if (const int read = ReadPicture(file, image); read != 0) return read;
    const int colours = ColoursOf(image, twoColours);
    if (colours == 0) return kPictureNotRegistrable;
    // Sides are at most 65535: the size stays inside 32 bits.
    size = NvDefineSize(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), colours);
    return NvPictureFits(image.width, image.height) ? 0 : kPictureTooLarge;
  } catch (const std::bad_alloc&) {
    return kPictureNoMemory;
  }
}

int BuildNvDefineCommand(std::span<const uint8_t> file, uint16_t key, bool twoColours, bool errorAuto,
                         Bytes& command) {
  try {
    DibImage image;
    if (const int read = ReadPicture(file, image); read != 0) return read;
    const int colours = ColoursOf(image, twoColours);
    if (colours == 0) return kPictureNotRegistrable;
    // Checked before the conversion, so an oversized picture costs no plane memory, and both sides
    // are sure to fit the two-byte fields below.
    if (!NvPictureFits(image.width, image.height)) return kPictureTooLarge;
    MonoPlane second;
    const MonoPlane first = CBitmapConverter::Resample(CBitmapConverter::Unscaled(image), colours == 2 ? &second : nullptr);
    const uint32_t rowBytes = RowBytes(static_cast<uint32_t>(image.width));
    const uint64_t planeBytes = uint64_t{rowBytes} * static_cast<uint32_t>(image.height);
    Bytes out = errorAuto ? ErrorAutoPrefix() : Bytes{};
    out.reserve(out.size() + 17 + static_cast<size_t>(colours) * (planeBytes + 1));
    out.insert(out.end(), {0x1D, 0x38, 0x4C});
    // The length counts what follows this field: 10 parameter bytes, then a colour byte and a
    // plane for each colour. A picture of 100 by 50 dots in one colour has 13 * 50 = 650 plane
    // bytes, so the field holds 661. The error-auto prefix is not counted.
    AppendLe(out, 10 + static_cast<uint64_t>(colours) * (planeBytes + 1), 4);
    out.insert(out.end(), {0x30, 0x43, 0x30, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                           static_cast<uint8_t>(colours)});
    // The width is sent in whole bytes to match the rows that follow: 100 dots are announced as
    // 104.
    AppendLe(out, rowBytes * 8, 2);
    AppendLe(out, static_cast<uint32_t>(image.height), 2);
    out.push_back(0x31);
    AppendPlane(first, rowBytes, out);
    if (colours == 2) {
      out.push_back(0x32);
      AppendPlane(second, rowBytes, out);
    }
    // The caller's buffer is replaced only here, so it keeps its old content on every failure.
    command = std::move(out);
    return 0;
  } catch (const std::bad_alloc&) {
    return kPictureNoMemory;
  }
}

int ConverterResultCode(int32_t result, int32_t width, int32_t height, uint32_t& size) {
  size = 0;
  if (result >= 0) {
    // The sides are widened to 64 bits so that adding 7 cannot overflow.
    if ((int64_t{width} + 7) / 8 > kMaxNvRowBytes || (int64_t{height} + 7) / 8 > kMaxNvRowGroups) {
      return kPictureTooLarge;
    }
    size = static_cast<uint32_t>(result) + 6;
    return 0;
  }
  switch (result) {
    case -207:
      return kPictureNotRegistrable;
    case -206:
      return kPictureTooLarge;
    case -109:
      return kPictureCannotOpen;
    default:  // -111, -106 and any code the converter does not document
      return kPictureNoMemory;
  }
}

}  // namespace rz::utility
