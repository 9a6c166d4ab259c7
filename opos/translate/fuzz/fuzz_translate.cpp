// Print data translation end to end: the line-end and Kanji passes, the tokenizer with the
// bar-code escape, and the token emitters, under properties chosen by the input.
#include <cstdint>
#include <vector>

#include "opos/translate/barcode_escape_items.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/token_emitters.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::opos;
using rz::fuzz::Check;
using rz::fuzz::PickOne;

// Adds up the lengths afresh from the items, giving a figure to hold against the total that the
// block keeps for itself.
std::int32_t SumOfLengths(const CPrintData& block) {
  std::int32_t sum = 0;
  for (const auto& item : block.items) sum += item.Length();
  return sum;
}

// Text settings come from short fixed lists, so most runs reach plausible values instead of random
// strings; "x" is there as a line character count that is not a number. Numeric fields are drawn
// from bounded ranges, some starting below zero.
EmitterValues ChooseEmitterValues(FuzzedDataProvider& input) {
  static const char* const kLineCharacters[] = {"", "42", "48", "53", "56", "64", "x"};
  static const char* const kSettings[] = {"", "0", "1", "2", "9"};
  static const std::int32_t kWidths[] = {0, 360, 432, 512, 576, 832};
  EmitterValues values;
  values.recLinesToPaperCut = input.ConsumeIntegralInRange<std::int32_t>(-5, 400);
  values.capRec2Color = input.ConsumeIntegralInRange<std::int32_t>(0, 3);
  // The four low flag bits are set together or not at all, so mixed combinations are not tried
  // here.
  values.modelFeatureFlags = input.ConsumeBool() ? 15 : 0;
  values.mapMode = input.ConsumeIntegralInRange<std::int32_t>(0, 5);
  values.recLineWidth = PickOne(input, kWidths);
  values.recLineChars = input.ConsumeIntegralInRange<std::int32_t>(0, 80);
  values.km66d = input.ConsumeBool();
  values.japanese = input.ConsumeBool();
  values.lineCharacters = PickOne(input, kLineCharacters);
  values.extensionFont = PickOne(input, kSettings);
  values.ankCharsSpacing = PickOne(input, kSettings);
  values.smoothing = PickOne(input, kSettings);
  values.logoInDefinition = input.ConsumeBool();
  return values;
}

LeadingValues ChooseLeadingValues(FuzzedDataProvider& input) {
  LeadingValues leading;
  leading.letterQuality = input.ConsumeIntegralInRange<std::int32_t>(0, 1);
  leading.fontNumber = input.ConsumeIntegralInRange<std::int32_t>(0, 4);
  // Unlike its neighbours this takes the whole 32-bit range, negative numbers included.
  leading.characterSet = input.ConsumeIntegral<std::int32_t>();
  leading.lineSpacing = input.ConsumeIntegralInRange<std::int32_t>(0, 300);
  leading.rotated = input.ConsumeBool();
  return leading;
}

BarcodeEscapeSetup ChooseBarcodeSetup(FuzzedDataProvider& input) {
  BarcodeEscapeSetup setup;
  setup.checks.recLineWidth = input.ConsumeIntegralInRange<std::int32_t>(0, 832);
  setup.checks.pdf417Enabled = input.ConsumeBool();
  setup.checks.capRec2Color = input.ConsumeBool();
  setup.checks.pageModeOpen = input.ConsumeBool();
  setup.checks.insideRotatePrint = input.ConsumeBool();
  setup.checks.currentRotation = input.ConsumeIntegralInRange<std::int32_t>(0, 5);
  // Line width and two-colour support are copied from the checks, not drawn twice. A width of 512
  // accepted by the checks is therefore the same 512 the builder lays the code out for.
  setup.station.recLineWidth = setup.checks.recLineWidth;
  setup.station.recLineSpacing = input.ConsumeIntegralInRange<std::int32_t>(0, 255);
  setup.station.capRec2Color = setup.checks.capRec2Color;
  setup.station.turned180 = input.ConsumeBool();
  setup.station.qrErrorLevel = input.ConsumeIntegralInRange<std::int32_t>(-1, 4);
  setup.station.microQrErrorLevel = input.ConsumeIntegralInRange<std::int32_t>(-1, 4);
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  const int flags = input.ConsumeIntegralInRange<int>(0, 3);
  const bool cp932 = input.ConsumeBool();
  const LeadingValues leading = ChooseLeadingValues(input);
  const EmitterValues values = ChooseEmitterValues(input);
  std::int32_t alignment = kAlignmentLeft;
  BarcodeEscapeSetup setup = ChooseBarcodeSetup(input);
  // The hook's setup and the translation share this one variable, so an alignment change made by
  // either is seen by the other. It has to outlive the hook.
  setup.alignment = &alignment;
  const std::vector<std::uint8_t> logo = {0x1c, 0x70, 0x01, 0x00};
  EmitterValues emitterValues = values;
  // The emitter values hold only a pointer to the logo bytes, so the vector must stay alive until
  // the emit loop is done.
  if (input.ConsumeBool()) emitterValues.topLogo = &logo;
  if (input.ConsumeBool()) emitterValues.bottomLogo = &logo;
  // Drawn after every setting because it uses up the rest of the input.
  const std::vector<std::uint8_t> data = input.ConsumeRemainingBytes<std::uint8_t>();

  KanjiPassSystem system;
  if (!cp932) {
    system.ansiCodePage = 1252;
    // With no byte counted as a lead byte, the Kanji pass treats all text as single-byte
    // characters. When cp932 is chosen, the defaults of the system structure stay in force.
    system.isLeadByte = [](std::uint8_t) { return false; };
  }
  CPrintData block(2, nullptr, nullptr);
  TranslateInto(block, data, flags, leading, system, {&alignment, MakeBarcodeEscapeHook(setup)});
  Check(block.total == SumOfLengths(block));
  // The right constant is the lower bound and the left one the upper, so the test covers whatever
  // lies between them.
  Check(alignment >= kAlignmentRight && alignment <= kAlignmentLeft);

  TranslateContext context;
  context.station = 2;
  // One context serves all items in order, so state set by one token, such as the horizontal
  // scale, carries over to those after it.
  for (auto& item : block.items) EmitTokenCommand(item, context, emitterValues);
  // The emitter is given single items and not the block, so the total has to be recounted before
  // it is compared again.
  block.RecountTotal();
  Check(block.total == SumOfLengths(block));
  Check(context.horizontalScale >= 1 && context.horizontalScale <= 8);
  return 0;
}
