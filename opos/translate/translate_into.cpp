/*
 * Builds a translated block in two parts: first five context items with the leading values, then
 * the tokens of the data. Before tokenizing, the data goes through line-end normalisation and
 * Kanji mode insertion, in that order, unless passFlags skips a pass.
 */
#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {
namespace {

void AddContextItem(CPrintData& block, std::int32_t code, std::int32_t number) {
  CPrintToken& item = block.items.emplace_back();
  item.code = code;
  item.number = number;
}

}  // namespace

void TranslateInto(CPrintData& block, std::span<const std::uint8_t> data, int passFlags, const LeadingValues& leading,
                   const KanjiPassSystem& system, const TokenizerHooks& hooks) {
  AddContextItem(block, kItemLetterQuality, leading.letterQuality);
  AddContextItem(block, kItemFontNumber, leading.fontNumber);
  AddContextItem(block, kItemCharacterSet, leading.characterSet);
  AddContextItem(block, leading.rotated ? kItemLineSpacingRotated : kItemLineSpacing, leading.lineSpacing);
  AddContextItem(block, leading.rotated ? kItemSettingHeaderRotated : kItemSettingHeader, -1);

  std::span<const std::uint8_t> text = data;
  std::vector<std::uint8_t> work;
  if ((passFlags & kSkipLineEndPass) == 0) {
    work = NormalizeLineEnds(text);
    text = work;
  }
  if ((passFlags & kSkipKanjiPass) == 0) {
    // text may view work here, so it is pointed at work again once the new buffer has replaced the
    // old.
    work = InsertKanjiMode(text, system);
    text = work;
  }
  TokenizeEscapeSequences(text, block, hooks);
}

}  // namespace rz::opos
