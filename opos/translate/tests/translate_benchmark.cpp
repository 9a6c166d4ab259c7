/*
 * Times the way of one receipt from escape-sequence text to printer commands: TranslateInto fills
 * a block with items, then EmitTokenCommand gives them their bytes. The receipt is built once,
 * before the timed loop, and pass flags of 0 keep both the line-end and the Kanji pass in the
 * measurement.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "opos/translate/print_translation.h"
#include "opos/translate/token_emitters.h"

namespace {

using namespace rz::opos;

// A 40-line receipt: header in double size and centred, items with bold and underline,
// a total in reverse, a feed and a cut.
std::vector<std::uint8_t> Receipt() {
  std::string text = "\x1b|cA\x1b|4CSHOP NAME\x1b|1C\r\n\x1b|N";
  for (int line = 0; line < 36; ++line) {
    text += "\x1b|bCItem " + std::to_string(line) + "\x1b|!bC   \x1b|uC" + std::to_string(100 + line) +
            ".00\x1b|!uC EUR\r\n";
  }
  text += "\x1b|rvC TOTAL 4321.00 \x1b|!rvC\r\n\x1b|2hCThank you\r\n\x1b|3lF\x1b|fP";
  return {text.begin(), text.end()};
}

void TranslateAndEmitReceipt(benchmark::State& state) {
  const auto data = Receipt();
  EmitterValues values;
  values.lineCharacters = "48";
  values.recLinesToPaperCut = 40;
  for (auto _ : state) {
    // Block and context are new in each round, because items would pile up in the block and the
    // emitters change the context.
    CPrintData block(2, nullptr, nullptr);
    std::int32_t alignment = 0;
    TranslateInto(block, data, 0, {}, {}, {&alignment, nullptr});
    TranslateContext context;
    context.station = 2;
    for (auto& item : block.items) EmitTokenCommand(item, context, values);
    block.RecountTotal();
    benchmark::DoNotOptimize(block.total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(TranslateAndEmitReceipt);

}  // namespace
