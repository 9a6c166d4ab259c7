// Parser throughput on a large raster job, fed in the chunks a port delivers.
#include <benchmark/benchmark.h>

#include <random>

#include "command_parser.h"

namespace rzsim {
namespace {

// A driver-style page: raster rows of 48-row blocks (GS e v) and a GS v 0 logo, with random dots
// that include every byte value, so the data is full of bytes that look like commands.
Bytes RasterJob(int blocks) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes job = {0x1B, 0x40, 0x1D, 0x50, 0xCB, 0xCB};
  const Bytes logo = {0x1D, 0x76, 0x30, 0x00, 72, 0x00, 0x00, 0x01};  // 72 bytes x 256 rows
  job.insert(job.end(), logo.begin(), logo.end());
  for (int i = 0; i < 72 * 256; ++i) job.push_back(static_cast<std::uint8_t>(byte(random)));
  for (int b = 0; b < blocks; ++b) {
    const Bytes head = {0x1D, 0x65, 0x76, 0x00, 72, 48};
    job.insert(job.end(), head.begin(), head.end());
    for (int i = 0; i < 72 * 48; ++i) job.push_back(static_cast<std::uint8_t>(byte(random)));
    const Bytes feed = {0x1B, 0x4A, 0x18};
    job.insert(job.end(), feed.begin(), feed.end());
  }
  const Bytes cut = {0x1D, 0x56, 0x41, 0x00, 0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, '0', '0', '0', '1'};
  job.insert(job.end(), cut.begin(), cut.end());
  return job;
}

void ParseRasterJob(benchmark::State& state) {
  const Bytes job = RasterJob(static_cast<int>(state.range(0)));
  const std::size_t chunk = 1024;
  std::size_t commands = 0;
  for (auto _ : state) {
    CommandParser parser([&](Command&& c) { commands += c.length > 0; });
    for (std::size_t at = 0; at < job.size(); at += chunk) {
      parser.Feed(ByteView(job).subspan(at, std::min(chunk, job.size() - at)));
    }
  }
  benchmark::DoNotOptimize(commands);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size()));
}
BENCHMARK(ParseRasterJob)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace rzsim
