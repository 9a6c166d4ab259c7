#include "opos/translate/escape_forms.h"

#include <array>

#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

using enum FormDigits;

constexpr std::array<EscapeForm, 28> kForms = {{
    {"N", kNone, kItemNormal, 0},
    {"P", kOptional, kItemPaperCut, 0},
    {"fP", kOptional, kItemFeedCut, 0},
    {"fT", kOptional, 118, 0},
    {"fC", kOptional, kItemFont, 0},
    {"sP", kOptional, 119, 0},
    {"sC", kOptional, 120, 0},
    {"sL", kNone, 105, 0},
    {"B", kRequired, kItemBitmap, 0},
    {"tL", kNone, kItemTopLogo, 0},
    {"bL", kNone, kItemBottomLogo, 0},
    {"bC", kNone, kItemBoldOn, kItemBoldOff},
    {"iC", kNone, kItemItalicOn, kItemItalicOff},
    {"rC", kNone, kItemSecondColour, 0},
    {"rC", kRequired, 301, 0},
    {"rvC", kNone, kItemReverseOn, kItemReverseOff},
    {"rA", kNone, kItemAlignRight, 0},
    {"cA", kNone, kItemAlignCentre, 0},
    {"rF", kOptional, kItemReverseFeed, 0},
    {"lF", kOptional, kItemFeedLines, 0},
    {"uF", kOptional, kItemFeedUnits, 0},
    {"uC", kOptional, kItemUnderline, 0},
    {"hC", kOptional, kItemHorizontalScale, 0},
    {"vC", kOptional, kItemVerticalScale, 0},
    {"tbC", kNone, kItemSubscriptOn, kItemSubscriptOff},
    {"tpC", kNone, kItemSuperscriptOn, kItemSuperscriptOff},
    {"E", kRequired, kItemEmbeddedData, 0},
    {"R", kRequired, kFormBarcodeEscape, 0},
}};

bool DigitsFit(FormDigits digits, bool hasDigits) {
  if (digits == kOptional) return true;
  return hasDigits == (digits == kRequired);
}

}  // namespace

FormMatch MatchEscapeForm(std::string_view letters, bool hasDigits, const EscapeForm** form) {
  FormMatch match = FormMatch::kNone;
  for (const EscapeForm& candidate : kForms) {
    if (letters.empty() || candidate.letters.front() != letters.front()) continue;
    if (!DigitsFit(candidate.digits, hasDigits) || !candidate.letters.starts_with(letters)) continue;
    if (candidate.letters.size() == letters.size()) {
      if (form != nullptr) *form = &candidate;
      return FormMatch::kComplete;
    }
    match = FormMatch::kPrefix;
  }
  return match;
}

}  // namespace rz::opos
