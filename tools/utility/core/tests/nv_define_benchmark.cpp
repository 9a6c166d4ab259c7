// The own define command of a receipt-wide logo: 576 × 1000 dots in one colour.
#include <benchmark/benchmark.h>

#include "nv_define.h"
#include "opos/translate/tests/test_bmp.h"

namespace rz::utility {
namespace {

// Makes the picture once outside the loop, so only building the command is timed.
void BM_OwnDefineCommand576x1000(benchmark::State& state) {
  opos::testing::BmpShape shape;
  shape.width = 576;
  shape.height = 1000;
  shape.bitCount = 1;
  // Blocks of 24 × 40 dots alternate between the two colour indexes.
  shape.pixel = [](int32_t x, int32_t y) { return (x / 24 + y / 40) % 2; };
  const auto file = opos::testing::MakeBmp(shape);
  for (auto _ : state) {
    // A fresh vector in each round keeps the cost of growing it in the result.
    Bytes command;
    benchmark::DoNotOptimize(BuildNvDefineCommand(file, 0x2020, false, false, command));
    benchmark::DoNotOptimize(command.data());
  }
  // Throughput counts bytes of the bitmap file, not of the command.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_OwnDefineCommand576x1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rz::utility
