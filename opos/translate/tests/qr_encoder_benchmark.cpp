/*
 * Times QrEncode on the largest inputs of each character class and on data that switches class
 * every 16 characters, reporting bytes per second.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "opos/translate/qr_encoder.h"

namespace {

using rz::opos::kQrEncodeKindQr;
using rz::opos::QrEncode;

// The largest symbols: version 40 full of one mode, and mixed data with many segments.
std::string LargestOf(const std::string& unit, std::size_t length) {
  std::string out;
  while (out.size() < length) {
    out += unit;
  }
  // The last repeat may overshoot, so the string is cut to the exact length.
  out.resize(length);
  return out;
}

void Sizing(benchmark::State& state, const std::string& data) {
  for (auto _ : state) {
    // Keeps the unused result from letting the compiler remove the call.
    benchmark::DoNotOptimize(QrEncode(data, kQrEncodeKindQr, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}

BENCHMARK_CAPTURE(Sizing, numeric_7089, LargestOf("0123456789", 7089));
BENCHMARK_CAPTURE(Sizing, alphanumeric_4296, LargestOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:", 4296));
BENCHMARK_CAPTURE(Sizing, byte_2953, LargestOf("abcdefghijklmnopqrstuvwxyz", 2953));
// The length is in bytes: 1817 two-byte characters make 3634.
BENCHMARK_CAPTURE(Sizing, kanji_1817, LargestOf("\x88\x9F", 3634));
BENCHMARK_CAPTURE(Sizing, mixed_segments, LargestOf("0123456789012345abcdefghijklmnop", 2880));

}  // namespace
