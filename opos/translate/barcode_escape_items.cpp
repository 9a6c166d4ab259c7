/*
 * Carries a bar-code escape from raw bytes to print items: it parses the body, checks it, builds
 * the commands and appends them to the block. Once the body has parsed, the escape counts as
 * consumed even if a later step refuses the bar code, in which case nothing is appended.
 */
#include "opos/translate/barcode_escape_items.h"

#include <string_view>

#include "opos/translate/barcode_builder.h"
#include "opos/translate/block_items.h"
#include "opos/translate/item_builders.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {

int AddBarcodeEscapeItems(std::span<const std::uint8_t> body, CPrintData& block, const BarcodeEscapeSetup& setup) {
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  const auto parsed = ParseBarcodeEscapeBody(text);
  if (!parsed) return 0;

  BarcodeEscapeContext checks = setup.checks;
  // Calling an empty std::function throws, so a missing conversion becomes the identity, set on a
  // copy to leave the caller's setup alone.
  if (!checks.toDots) checks.toDots = [](std::int32_t value) { return value; };
  const auto request = CheckBarcodeEscape(*parsed, checks);
  if (!request) return 1;
  BarcodeStation station = setup.station;
  station.maximumWidth = request->maximumWidth;
  station.insideRotatePrint = checks.insideRotatePrint;
  auto command = BuildBarcode(request->request, station);
  if (!command) return 1;

  // The symbol's item goes first, as the two after it set the state for the text that follows.
  AppendItem(block, kItemBarcode, command->itemNumber, std::move(command->bytes));
  const std::int32_t alignment = setup.alignment != nullptr ? *setup.alignment : kAlignmentLeft;
  AppendItem(block, BarcodeEscapeAlignmentItem(alignment), -1, {});
  AddUpsideDownItem(block, setup.station.turned180);
  return 1;
}

BarcodeEscapeHook MakeBarcodeEscapeHook(const BarcodeEscapeSetup& setup) {
  // The setup is captured by value but its alignment member is a pointer, so the state it points
  // to must outlive the hook and is read afresh at each escape.
  return [setup](std::span<const std::uint8_t> body, CPrintData& block) {
    return AddBarcodeEscapeItems(body, block, setup);
  };
}

}  // namespace rz::opos
