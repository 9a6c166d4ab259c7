// The bitmap and logo methods of CPOSPrinter: PrintBitmap, PrintMemoryBitmap, SetBitmap
// (NV graphics download) and SetLogo.
#include <string>

#include "opos/service/binary_conversion.h"
#include "opos/service/bitmap_method_steps.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/method_checks.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

// Prints bitmaps on the receipt station and loads the stored NV images and logos. The three bitmap
// methods share one path: check the arguments and printer state, turn Width into dots, load the
// picture through CBitmapConverter, and build a raster record from it. They part at the end:
// PrintBitmap sends a block through SendPrintData, PrintMemoryBitmap queues one itself, and
// SetBitmap hands the bare record to the station for download. SetLogo loads no picture and just
// stores decoded bytes on the station. The checks run before loading, so a refused call builds no
// block and changes no station data.
constexpr long kReceipt = CRJDevice::kReceipt;
constexpr long kBmpType = 1;
// These replace RecLineWidth as the limit when PrintBitmap prints sideways. They bound the printed
// extent, so with RecLetterQuality 0 the widest accepted bitmap is 415 dots on a two-colour
// printer (830 printed) and 831 on a one-colour one (1662 printed).
constexpr long kTwoColourSidewaysLimit = 831;
constexpr long kOneColourSidewaysLimit = 1662;

// The Width argument in dots (0: as-is), or 106. `limit` bounds the width as printed: twice
// the dots when `printed` and RecLetterQuality is 0, since the printer doubles every dot.
long TargetWidth(const CPOSPrinter& printer, long width, std::int64_t limit, bool printed, std::int32_t* dots) {
  *dots = 0;
  // Tested before the range check so that the code is not taken for a width. The limit is not
  // applied here, because the picture's own width is not known yet.
  if (width == kWidthAsIs) return OPOS_SUCCESS;
  if (width < 1) return OPOS_E_ILLEGAL;
  const std::int64_t w = printer.ConvertToDots(width);
  // With a limit of 576 and RecLetterQuality 0, 300 dots count as 600 and are refused, while 288
  // just fit. The 64-bit type keeps the doubling from overflowing.
  const std::int64_t extent = printed && printer.Properties().RecLetterQuality == 0 ? 2 * w : w;
  if (extent > limit) return OPOS_E_ILLEGAL;
  *dots = static_cast<std::int32_t>(w);
  return OPOS_SUCCESS;
}

bool IsKm738(const std::string& deviceName) {
  // A substring match, so a registry name with text before or after the model still counts; case
  // must agree.
  for (const char* model : {"KM738SER", "KM738PAR", "KM738USB", "KM738LAN"}) {
    if (deviceName.find(model) != std::string::npos) return true;
  }
  return false;
}

bool IsBitmapNumber(long number, const std::string& deviceName) {
  // Number 21 is one extra slot that exists for the KM738 models; on other names it is refused.
  return (number >= 1 && number <= 20) || (number == 21 && IsKm738(deviceName));
}

// The raster item of a record: graphics buffer on a two-colour printer, raster bit image
// otherwise; `allowSideways` lets a sideways bitmap rotation place it.
void AddBitmapItem(CPrintData& block, const RasterImage& record, const CPOSPrinter& printer, bool allowSideways) {
  const PrinterProperties& properties = printer.Properties();
  const CRJDevice& station = *printer.Station();
  RasterPlacement placement;
  placement.recLetterQuality = properties.RecLetterQuality;
  placement.recLineWidth = properties.RecLineWidth;
  placement.recLineSpacing = properties.RecLineSpacing;
  // PrintMemoryBitmap passes false on a two-colour printer, so its bitmaps stay upright there even
  // while a rotation is set.
  placement.sideways = allowSideways && station.BitmapRotated() != 0;
  placement.upsideDownBitmap = station.BitmapUpsideDown() != 0;
  // The same property chose the colour mode when the picture was loaded, so the item kind and the
  // record's contents must be switched together.
  if (properties.CapRec2Color != 0) {
    AddGraphicsImage(block, record, placement);
  } else {
    AddRasterBitImage(block, record, placement);
  }
}

}  // namespace

long CPOSPrinter::PrintBitmap(long station, const std::string& fileName, long width, long alignment) {
  constexpr std::string_view kName = "CPOSPrinter::PrintBitmap";
  EnterMethod(kName, {{"Station", station}, {"FileName", fileName}, {"Width", width}, {"Alignment", alignment}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // The right-alignment code is the lowest value let through. What passes is later read either as
  // an alignment code or as a distance to convert.
  if (alignment < kAlignmentRight) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  const bool twoColours = properties_.CapRec2Color != 0;
  const bool sideways = station_->BitmapRotated() != 0;
  // A sideways bitmap is not bounded by the line width, so rotation swaps in the fixed limit for
  // the printer's colour mode.
  const std::int64_t limit = !sideways    ? properties_.RecLineWidth
                             : twoColours ? kTwoColourSidewaysLimit
                                          : kOneColourSidewaysLimit;
  std::int32_t dots = 0;
  if (const long checked = TargetWidth(*this, width, limit, true, &dots); checked != OPOS_SUCCESS) {
    return ExitMethod(checked, kName);
  }

  ConvertedBitmap converted;
  const int loaded = CBitmapConverter().LoadBitmapFile(fileName, dots, twoColours, converted);
  if (loaded != CBitmapConverter::kOk) return ExitMethod(ConversionFailure(loaded, properties_), kName);
  // A position in dots; the builder halves it itself when the printer doubles every dot.
  const bool flip = FlipsBitmap(*station_, twoColours);
  // Alignment codes must bypass ConvertToDots, which would scale them like distances and lose
  // their meaning.
  const long position = FlippedPosition(IsAlignmentCode(alignment) ? alignment : ConvertToDots(alignment), flip);
  int status = 0;
  // A null record means failure, and status then holds the reason that BuildFailure turns into a
  // result code.
  const auto record = BuildBitmapRecord(converted, position, properties_, flip, sideways, false, &status);
  if (!record) return ExitMethod(BuildFailure(status, properties_), kName);

  auto block = station_->CreatePrintData(kReceipt);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  // Added ahead of the bitmap so that the block already carries the upside-down setting when the
  // image follows.
  if (station_->UpsideDown() == 1) AddUpsideDownItem(*block, true);
  AddBitmapItem(*block, *record, *this, true);
  // The condition groups as (rotated or direction) ? 1 : 0, so either one being 1 sends the block
  // as rotated.
  const long rotate = station_->BitmapRotated() == 1 || station_->BitmapRotationDirection() == 1 ? 1 : 0;
  return ExitMethod(MapSendResult(SendPrintData(kReceipt, std::move(block), rotate, 1)), kName);
}

// Sent at once: the block passes by the transaction and rotate-print buffers.
long CPOSPrinter::PrintMemoryBitmap(long station, const BSTR* data, long type, long width, long alignment) {
  constexpr std::string_view kName = "CPOSPrinter::PrintMemoryBitmap";
  // Counts bytes, not characters, and treats a null pointer and a null BSTR alike as length 0. The
  // log gets this size in place of the picture data.
  const UINT byteLength = data == nullptr || *data == nullptr ? 0 : SysStringByteLen(*data);
  EnterMethod(kName, {{"Station", station},
                      {"Data", std::to_string(byteLength) + " bytes"},
                      {"Type", type},
                      {"Width", width},
                      {"Alignment", alignment}});
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (type != kBmpType || alignment < kAlignmentRight) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, false); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  std::int32_t dots = 0;
  // The line width is the limit here whatever rotation is set, unlike in PrintBitmap.
  if (const long checked = TargetWidth(*this, width, properties_.RecLineWidth, true, &dots); checked != OPOS_SUCCESS) {
    return ExitMethod(checked, kName);
  }

  // Both lengths are passed because a BSTR may hold an odd number of bytes, which the character
  // count alone would round down. Missing data becomes an empty vector, and the loader's result
  // decides the answer.
  const auto bytes = data == nullptr || *data == nullptr ? std::vector<std::uint8_t>{}
                                                         : BmpBytesOfText(*data, SysStringLen(*data), byteLength);
  const bool twoColours = properties_.CapRec2Color != 0;
  ConvertedBitmap converted;
  const int loaded = CBitmapConverter().LoadBitmapMemory(bytes, dots, twoColours, converted);
  if (loaded != CBitmapConverter::kOk) return ExitMethod(ConversionFailure(loaded, properties_), kName);
  const bool flip = FlipsBitmap(*station_, twoColours);
  const long position = FlippedPosition(IsAlignmentCode(alignment) ? alignment : ConvertToDots(alignment), flip);
  int status = 0;
  const auto record = BuildBitmapRecord(converted, position, properties_, flip, false, false, &status);
  if (!record) return ExitMethod(BuildFailure(status, properties_), kName);

  auto block = station_->CreatePrintData(kReceipt);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  if (station_->CarriedUpsideDown() != 0) AddUpsideDownItem(*block, true);
  AddBitmapItem(*block, *record, *this, !twoColours);
  // AsyncMode is read at this moment and goes along with the block, whose ownership moves to the
  // queue.
  const long sent = QueueOutput(std::move(block), properties_.AsyncMode);
  return ExitMethod(MapSendResult(static_cast<std::int32_t>(sent)), kName);
}

// An empty FileName only deletes the key code's NV image.
long CPOSPrinter::SetBitmap(long bitmapNumber, long station, const std::string& fileName, long width, long alignment) {
  constexpr std::string_view kName = "CPOSPrinter::SetBitmap";
  EnterMethod(kName, {{"BitmapNumber", bitmapNumber},
                      {"Station", station},
                      {"FileName", fileName},
                      {"Width", width},
                      {"Alignment", alignment}});
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // Runs before the station check, so a call with both a bad number and a bad station is answered
  // for the number.
  if (!IsBitmapNumber(bitmapNumber, deviceRegistryName_)) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckReceipt(*this, station); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (alignment < kAlignmentRight) return ExitMethod(OPOS_E_ILLEGAL, kName);
  if (const long checked = CheckIdle(*this, true); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // Leaves before Width is looked at, so a delete succeeds or fails regardless of it; Alignment
  // has already been checked above.
  if (fileName.empty()) return ExitMethod(station_->DownloadNVBitmap(nullptr, kReceipt, bitmapNumber), kName);
  std::int32_t dots = 0;
  // Passes false for printed, so the stored dots are measured undoubled: with a 576-dot line, 400
  // dots are accepted here, though PrintBitmap would refuse them at RecLetterQuality 0.
  if (const long checked = TargetWidth(*this, width, properties_.RecLineWidth, false, &dots); checked != OPOS_SUCCESS) {
    return ExitMethod(checked, kName);
  }

  ConvertedBitmap converted;
  const int loaded = CBitmapConverter().LoadBitmapFile(fileName, dots, properties_.CapRec2Color != 0, converted);
  if (loaded != CBitmapConverter::kOk) return ExitMethod(ConversionFailure(loaded, properties_), kName);
  const long position = IsAlignmentCode(alignment) ? alignment : ConvertToDots(alignment);
  int status = 0;
  const auto record = BuildBitmapRecord(converted, position, properties_, false, false, true, &status);
  if (!record) return ExitMethod(BuildFailure(status, properties_), kName);
  // The record is lent for the call and stays owned here; it is freed when the method returns.
  const long downloaded = station_->DownloadNVBitmap(record.get(), kReceipt, bitmapNumber);
  if (downloaded == OPOS_E_EXTENDED) properties_.ResultCodeExtended = OPOS_EPTR_TOOBIG;
  return ExitMethod(downloaded, kName);
}

long CPOSPrinter::SetLogo(long location, const std::string& data) {
  constexpr std::string_view kName = "CPOSPrinter::SetLogo";
  EnterMethod(kName, {{"Location", location}, {"Data", data}});
  if (const long checked = CheckClaimedEnabled(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (location != 1 && location != 2) return ExitMethod(OPOS_E_ILLEGAL, kName);
  // Busy is the one state refused; a printer in the error state still accepts a logo.
  if (GetState() == OPOS_S_BUSY) return ExitMethod(OPOS_E_BUSY, kName);
  // Data is text encoded according to BinaryConversion. Text that does not decode is refused
  // before the stored logo is touched.
  const auto bytes = DecodeBinaryConversion(data, properties_.BinaryConversion);
  if (!bytes) return ExitMethod(OPOS_E_ILLEGAL, kName);
  station_->SetLogoData(location, *bytes);
  return ExitMethod(OPOS_SUCCESS, kName);
}

}  // namespace rz::opos
