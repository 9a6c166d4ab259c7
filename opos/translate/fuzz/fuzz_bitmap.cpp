// BMP files: the reader, scaling and dithering to a width the input chooses, and the raster
// records laid out as the input chooses.
#include <cstdint>
#include <vector>

#include "opos/translate/bitmap_converter.h"
#include "opos/translate/raster_image.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;

RasterLayout ChooseLayout(FuzzedDataProvider& input, std::int32_t width) {
  RasterLayout layout;
  layout.position = input.ConsumeIntegralInRange<std::int32_t>(-3, 900);
  layout.recLineWidth = input.ConsumeIntegralInRange<std::int32_t>(0, 832);
  layout.count = input.ConsumeBool() ? width : input.ConsumeIntegralInRange<std::int32_t>(0, 900);
  layout.flip = input.ConsumeBool();
  layout.sideways = input.ConsumeBool();
  layout.recLetterQuality = input.ConsumeIntegralInRange<std::int32_t>(0, 1);
  layout.nv = input.ConsumeBool();
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  // The image's own width (0 and below) or a width up to 96 dots: scaling to receipt width
  // takes no other path, and small images keep the runs fast.
  const std::int32_t width = input.ConsumeIntegralInRange<std::int32_t>(-1, 96);
  const bool twoColours = input.ConsumeBool();
  const bool aligned = input.ConsumeBool();
  const std::vector<std::uint8_t> layoutBytes = input.ConsumeBytes<std::uint8_t>(12);
  const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();

  const CBitmapConverter converter;
  ConvertedBitmap converted;
  if (converter.LoadBitmapMemory(file, width, twoColours, converted) != CBitmapConverter::kOk) return 0;
  Check(converted.plane1.bits.size() == converted.plane1.RowBytes() * static_cast<std::size_t>(converted.plane1.height));
  Check(twoColours || !converted.plane2);

  FuzzedDataProvider layoutInput(layoutBytes.data(), layoutBytes.size());
  RasterLayout layout = ChooseLayout(layoutInput, converted.width);
  layout.twoColours = twoColours;
  const MonoPlane* plane2 = converted.plane2 ? &*converted.plane2 : nullptr;
  int status = 0;
  const auto image = aligned ? CBitmapConverter::BuildAlignedRasterData(converted.plane1, plane2, layout, &status)
                             : CBitmapConverter::BuildRasterData(converted.plane1, plane2, layout, &status);
  (void)image;
  return 0;
}
