// Conversion of a receipt-width photo-like image: load, scale, dither and lay out.
#include <benchmark/benchmark.h>

#include "opos/translate/bitmap_converter.h"
#include "test_bmp.h"

namespace rz::opos {
namespace {

// Builds an 8-bit image whose table maps each index to the grey of the same value, so the pixel
// function gives grey levels directly.
std::vector<std::uint8_t> GradientBmp(std::int32_t width, std::int32_t height) {
  testing::BmpShape shape;
  shape.width = width;
  shape.height = height;
  shape.bitCount = 8;
  shape.palette.resize(256);
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    shape.palette[static_cast<std::size_t>(i)] = Rgb{level, level, level};
  }
  // The level climbs to 254 across 400 columns and rises by one per row; the modulo keeps it
  // inside the 256 table entries.
  shape.pixel = [width](std::int32_t x, std::int32_t y) { return (x * 255 / width + y) % 256; };
  return testing::MakeBmp(shape);
}

void BM_ConvertReceiptWidth(benchmark::State& state) {
  const auto bmp = GradientBmp(400, 300);
  const CBitmapConverter converter;
  RasterLayout layout;
  layout.position = -2;
  layout.recLineWidth = 576;
  // Equal to the scaled width, so centring leaves no margin.
  layout.count = 576;
  for (auto _ : state) {
    // Created anew in the loop, so its allocations are timed; the BMP is made once outside.
    ConvertedBitmap converted;
    benchmark::DoNotOptimize(converter.LoadBitmapMemory(bmp, 576, false, converted));
    int status = 0;
    auto image = CBitmapConverter::BuildRasterData(converted.plane1, nullptr, layout, &status);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ConvertReceiptWidth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rz::opos
