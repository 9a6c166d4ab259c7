// Raster band encoding of a full 576-dot page against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster.h"

namespace {

constexpr int kWidth = 576, kStride = 72, kRows = 2400;  // 30 cm at 8 dots per mm

// A receipt-like page: text-like lines of ink separated by blank rows.
std::vector<uint8_t> MakePage() {
  std::vector<uint8_t> page(static_cast<size_t>(kStride) * kRows, 0xFF);
  std::mt19937 random(42);
  for (int row = 0; row < kRows; ++row) {
    if ((row / 24) % 2 == 1) continue;  // blank line gaps
    for (int i = 4; i < kStride - 8; ++i) page[row * kStride + i] = static_cast<uint8_t>(random());
  }
  return page;
}

class CountingWriter : public rz::cmnd::ByteWriter {
 public:
  bool Put(std::span<const uint8_t> bytes) override {
    count += bytes.size();
    return true;
  }
  size_t count = 0;
};

void BM_EncodePage(benchmark::State& state) {
  const auto page = MakePage();
  const auto dither = rz::cmnd::ChooseDither(260);
  rz::cmnd::BandView band;
  band.bits = page.data();
  band.stride = kStride;
  band.width = kWidth;
  band.rows = kRows;
  for (auto _ : state) {
    CountingWriter out;
    rz::cmnd::BandEncoder encoder(out, dither);
    int32_t rangeMode = 1;
    encoder.SendBand(band, rangeMode);
    benchmark::DoNotOptimize(out.count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
  state.SetLabel("baseline=BM_MemcpyPage");
}
BENCHMARK(BM_EncodePage);

void BM_MemcpyPage(benchmark::State& state) {
  const auto page = MakePage();
  std::vector<uint8_t> copy(page.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), page.data(), page.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.size());
}
BENCHMARK(BM_MemcpyPage);

}  // namespace
