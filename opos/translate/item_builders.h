#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "opos/link/print_data.h"
#include "opos/translate/raster_image.h"

namespace rz::opos {

// Builders of pre-built items. "Last" ones append, "first" ones go before every item of the
// block; each adds the item's byte length to the block's total unless said otherwise.
void AddInitializeCommand(CPrintData& block, bool japanese);  // 406: ESC @ [FS C 0 FS .]
void AddInitCommandUsb(CPrintData& block);                    // 406: ESC @ GS a 0xCF
// 403 (first, the font number, no bytes) and 501 (last, the raw bytes).
void AddRawData(CPrintData& block, std::int32_t fontNumber, std::vector<std::uint8_t> bytes);
void AddUpsideDownItem(CPrintData& block, bool upsideDown);  // 153, no bytes, no length
// 154 (rotation value nonzero) or 155, then 609, both first, number 0.
void AddRotateBeginItems(CPrintData& block, std::int32_t rotationValue);
void AddPageEndFeed(CPrintData& block, std::int32_t recLineSpacing);     // 161: FF ESC 3 n
void AddPageEndFeedAlt(CPrintData& block, std::int32_t recLineSpacing);  // 156: the same, number 0
// NV key codes: 21 gives "L1", 1-20 give 0x20 and number + 0x20.
void NvKeyCodes(std::int32_t imageNumber, std::uint8_t& kc1, std::uint8_t& kc2);
void AddNvGraphicsDelete(CPrintData& block, std::int32_t imageNumber);  // 407
void AddNvCapacityQuery(CPrintData& block);                             // 408
void AddNvGraphicsDefine(CPrintData& block, const RasterImage& image, std::int32_t imageNumber);  // 200
void AddFirmwareFileItem(CPrintData& block, const std::string& fileName);                          // 502
void AddMarkFeed(CPrintData& block, std::int32_t type);                                            // 701

// Where a raster image goes and what its builders read when they build it.
struct RasterPlacement {
  std::int32_t recLetterQuality = 1;
  std::int32_t recLineWidth = 0;    // dots
  std::int32_t recLineSpacing = 0;  // dots
  bool sideways = false;            // a sideways bitmap rotation is in force and asked for
  bool upsideDownBitmap = false;    // the receipt station's 180-degree bitmap flag
};
void AddGraphicsImage(CPrintData& block, const RasterImage& image, const RasterPlacement& placement);   // 150
void AddRasterBitImage(CPrintData& block, const RasterImage& image, const RasterPlacement& placement);  // 150

}  // namespace rz::opos
