/*
 * Turns raster images into printer command bytes and appends each image to a print block as one
 * item. An image is printed through the graphics buffer, printed directly as a raster bit image,
 * or defined as a stored image under two key codes. RasterGeometry supplies the sizes stated in
 * the command headers, and AddPlane then emits exactly that many bytes, so header and data agree.
 * Sideways images of both printing kinds share one wrapper, which adds paper feeds around the
 * image and records its extents in the item.
 */
#include <algorithm>
#include <limits>

#include "opos/translate/block_items.h"
#include "opos/translate/command_bytes.h"
#include "opos/translate/item_builders.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {
namespace {

// The image's size as the commands state it; never negative.
struct RasterGeometry {
  std::int64_t rowBytes = 0;
  std::int64_t rows = 0;

  explicit RasterGeometry(const RasterImage& image) {
    rows = std::max(image.rows, 0);
    // Rows are set first because they are the divisor; zero rows must not reach the division. A
    // remainder is dropped: 1000 plane bytes over 24 rows give 41 bytes a row, so 984 bytes are
    // sent.
    rowBytes = rows > 0 ? std::max(image.planeBytes, 0) / rows : 0;
  }
  std::int64_t PlaneSize() const { return rows * rowBytes; }
  std::int64_t Dots() const { return 8 * rowBytes; }
};

void AddCount32(CommandBytes& bytes, std::int64_t value) {
  // The count goes out low byte first, as the printer expects it.
  for (int shift = 0; shift < 32; shift += 8) bytes.AddByte(static_cast<int>((value >> shift) & 0xFF));
}

// Exactly the plane size the command announced: a short plane is padded with blank bytes.
void AddPlane(CommandBytes& bytes, const std::vector<std::uint8_t>& plane, std::int64_t size) {
  // A plane longer than `size` is cut off here, because the printer would read surplus bytes as
  // new commands.
  for (std::int64_t at = 0; at < size; ++at) {
    bytes.AddByte(at < static_cast<std::int64_t>(plane.size()) ? plane[static_cast<std::size_t>(at)] : 0);
  }
}

// ESC J FF as often as 255 goes into the feed, then ESC J with the rest.
void AddStepFeed(CommandBytes& bytes, std::int64_t dots) {
  for (std::int64_t step = 0; step < dots / 255; ++step) bytes.Add({0x1B, 0x4A, 0xFF});
  // The rest is sent even when it is 0: 600 dots give two full steps and 90, 510 give two full
  // steps and 0. Callers pass no negative count, since its remainder would be no valid byte.
  bytes.Add({0x1B, 0x4A});
  bytes.AddByte(static_cast<int>(dots % 255));
}

void AddAlignment(CommandBytes& bytes, std::int32_t position) {
  int alignment = 0;
  if (position == kAlignmentRight) alignment = 2;
  if (position == kAlignmentCentre) alignment = 1;
  bytes.Add({0x1B, 0x61});
  bytes.AddByte(alignment);
  // A dot position keeps left alignment and then moves right from there; 0 needs no move.
  if (position > 0) {
    bytes.Add({0x1B, 0x5C});
    bytes.AddWord(position);
  }
}

// GS 8 L: the planes into the graphics buffer.
void AddGraphicsBuffer(CommandBytes& bytes, const RasterImage& image, const RasterPlacement& placement) {
  const RasterGeometry geometry(image);
  // Without letter quality each dot is doubled in both directions by the printer, not in the data.
  const int scale = placement.recLetterQuality != 0 ? 1 : 2;
  auto addPlane = [&](int colour, const std::vector<std::uint8_t>& plane) {
    bytes.Add({0x1D, 0x38, 0x4C});
    // The 10 covers what stands between the count and the plane: three function bytes, two scales,
    // the colour and two words.
    AddCount32(bytes, geometry.PlaneSize() + 10);
    bytes.Add({0x30, 0x70, 0x30});
    bytes.AddByte(scale);
    bytes.AddByte(scale);
    bytes.AddByte(colour);
    bytes.AddWord(static_cast<int>(geometry.Dots()));
    bytes.AddWord(static_cast<int>(geometry.rows));
    AddPlane(bytes, plane, geometry.PlaneSize());
  };
  addPlane(0x31, image.plane1);
  // The second colour is a store command of its own and must be in the buffer before the print
  // command is sent.
  if (image.HasSecondPlane()) addPlane(0x32, image.plane2);
}

void AddPrintBuffer(CommandBytes& bytes) { bytes.Add({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32}); }

// GS v 0: plane 1 as a raster bit image.
void AddRasterBits(CommandBytes& bytes, const RasterImage& image, const RasterPlacement& placement) {
  const RasterGeometry geometry(image);
  bytes.Add({0x1D, 0x76, 0x30});
  bytes.AddByte(placement.recLetterQuality != 0 ? 0 : 3);
  // This command takes the width in bytes, whereas the graphics buffer takes it in dots.
  bytes.AddWord(static_cast<int>(geometry.rowBytes));
  bytes.AddWord(static_cast<int>(geometry.rows));
  AddPlane(bytes, image.plane1, geometry.PlaneSize());
}

// A sideways image: the feed that brings it into place, the image, the feed up to a line.
// `width` is the image's width before the letter-quality doubling.
void AddSidewaysItem(CPrintData& block, const RasterImage& image, const RasterPlacement& placement, std::int64_t width,
                     void (*addImage)(CommandBytes&, const RasterImage&, const RasterPlacement&)) {
  const bool draft = placement.recLetterQuality == 0;
  const std::int64_t length = RasterGeometry(image).rows * (draft ? 2 : 1);
  const std::int64_t lineWidth = placement.recLineWidth;
  // Stays within the line: at width 576, a length of 200 gives 200, and a length of 600 gives 575.
  const std::int64_t room = std::max<std::int64_t>(length < lineWidth ? length : lineWidth - 1, 0);
  // Continuing that example, the lead is 200 - 21 = 179 and 575 - 21 + 1 = 555; an upside-down
  // bitmap uses the whole room instead.
  const std::int64_t lead = placement.upsideDownBitmap ? room : room - 21 + (length >= lineWidth ? 1 : 0);

  CommandBytes bytes;
  if (lead >= 0) AddStepFeed(bytes, lead);  // an image shorter than 21 rows needs no lead feed
  addImage(bytes, image, placement);
  // Ends up as the larger of room and line spacing: room 20 at spacing 30 feeds 10 more dots and
  // records 30.
  std::int64_t fifth = room;
  if (room < placement.recLineSpacing) {
    AddStepFeed(bytes, placement.recLineSpacing - room);
    fifth = placement.recLineSpacing;
  }
  const auto number = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(width * (draft ? 2 : 1), 0, std::int64_t{std::numeric_limits<std::int32_t>::max()}));
  AppendItem(block, kItemRasterImage, number, bytes.Take()).reserved = static_cast<std::int32_t>(fifth);
}

void AddGraphicsAndPrint(CommandBytes& bytes, const RasterImage& image, const RasterPlacement& placement) {
  AddGraphicsBuffer(bytes, image, placement);
  AddPrintBuffer(bytes);
}

}  // namespace

void AddGraphicsImage(CPrintData& block, const RasterImage& image, const RasterPlacement& placement) {
  if (placement.sideways) {
    AddSidewaysItem(block, image, placement, RasterGeometry(image).Dots(), AddGraphicsAndPrint);
    return;
  }
  CommandBytes bytes;
  AddGraphicsBuffer(bytes, image, placement);
  AddAlignment(bytes, image.position);
  // Storing prints nothing, so the alignment only has to precede this command.
  AddPrintBuffer(bytes);
  AppendItem(block, kItemRasterImage, 0, bytes.Take());
}

void AddRasterBitImage(CPrintData& block, const RasterImage& image, const RasterPlacement& placement) {
  if (placement.sideways) {
    AddSidewaysItem(block, image, placement, image.width, AddRasterBits);
    return;
  }
  CommandBytes bytes;
  // The raster command prints as it arrives, so the alignment must come before the image.
  AddAlignment(bytes, image.position);
  AddRasterBits(bytes, image, placement);
  AppendItem(block, kItemRasterImage, 0, bytes.Take());
}

void AddNvGraphicsDefine(CPrintData& block, const RasterImage& image, std::int32_t imageNumber) {
  const RasterGeometry geometry(image);
  const bool twoColours = image.HasSecondPlane();
  std::uint8_t kc1 = 0;
  std::uint8_t kc2 = 0;
  NvKeyCodes(imageNumber, kc1, kc2);
  CommandBytes bytes;
  bytes.Add({0x1D, 0x38, 0x4C});
  // One colour has 10 fixed parameter bytes plus a colour byte, hence 11. With two colours each
  // plane carries its own colour byte, hence 12.
  AddCount32(bytes, twoColours ? 2 * geometry.PlaneSize() + 12 : geometry.PlaneSize() + 11);
  bytes.Add({0x30, 0x43, 0x30, kc1, kc2});
  bytes.AddByte(twoColours ? 2 : 1);
  bytes.AddWord(static_cast<int>(geometry.Dots()));
  bytes.AddWord(static_cast<int>(geometry.rows));
  bytes.AddByte(0x31);
  AddPlane(bytes, image.plane1, geometry.PlaneSize());
  if (twoColours) {
    bytes.AddByte(0x32);
    AddPlane(bytes, image.plane2, geometry.PlaneSize());
  }
  AppendItem(block, kItemNvGraphicsDefine, -1, bytes.Take());
}

}  // namespace rz::opos
