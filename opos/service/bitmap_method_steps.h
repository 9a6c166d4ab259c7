#pragma once
#include <cstdint>
#include <memory>

#include "opos/service/c_rj_device.h"
#include "opos/service/printer_properties.h"
#include "opos/translate/bitmap_converter.h"

namespace rz::opos {

inline constexpr long OPOS_EPTR_TOOBIG = 206;
inline constexpr long OPOS_EPTR_BADFORMAT = 207;

// The steps the bitmap methods share between their checks and the send.

// A Width of -11 keeps the image's own width (0 dots); else the width must be positive.
inline constexpr long kWidthAsIs = -11;
bool IsAlignmentCode(long alignment);

// A converter or builder failure as a result code, with ResultCodeExtended where it is 114.
long ConversionFailure(int converted, PrinterProperties& properties);
long BuildFailure(int status, PrinterProperties& properties);

// Whether the raster data is turned by 180 degrees, from the station's upside-down field and
// its bitmap upside-down field; with a turn, left and right alignment swap.
bool FlipsBitmap(const CRJDevice& station, bool twoColours);
long FlippedPosition(long position, bool flip);

// The raster record of converted planes: an alignment code goes to the aligned builder, a
// position (or any NV definition, whose margin is laid into the data) to the general one,
// whose record then says left: its margin is part of the rows.
std::unique_ptr<RasterImage> BuildBitmapRecord(const ConvertedBitmap& converted, long position,
                                               const PrinterProperties& properties, bool flip, bool sideways, bool nv,
                                               int* status);

// The bytes of a BMP file that a BSTR carries: either its raw bytes, or one byte per
// character. Empty when it holds neither form of a BMP.
std::vector<std::uint8_t> BmpBytesOfText(const wchar_t* text, std::size_t characters, std::size_t bytes);

}  // namespace rz::opos
