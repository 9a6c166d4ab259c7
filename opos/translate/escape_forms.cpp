/*
 * Recognises the letters of an ESC | sequence while they are still arriving. A constant table
 * lists the accepted forms, and a second table, built from it at compile time, gives the slice of
 * forms for each first letter. MatchEscapeForm scans just that slice and answers that the letters
 * are a whole form, the start of one, or neither.
 */
#include "opos/translate/escape_forms.h"

#include <algorithm>
#include <array>
#include <span>

#include "opos/translate/item_codes.h"

namespace rz::opos {
namespace {

using enum FormDigits;

// In order of the first letter: a sequence is matched only against the forms that begin
// with its own.
constexpr std::array<EscapeForm, 28> kForms = {{
    {"B", kRequired, kItemBitmap, 0},
    {"E", kRequired, kItemEmbeddedData, 0},
    {"N", kNone, kItemNormal, 0},
    {"P", kOptional, kItemPaperCut, 0},
    {"R", kRequired, kFormBarcodeEscape, 0},
    {"bL", kNone, kItemBottomLogo, 0},
    {"bC", kNone, kItemBoldOn, kItemBoldOff},
    {"cA", kNone, kItemAlignCentre, 0},
    {"fP", kOptional, kItemFeedCut, 0},
    {"fT", kOptional, 118, 0},
    {"fC", kOptional, kItemFont, 0},
    {"hC", kOptional, kItemHorizontalScale, 0},
    {"iC", kNone, kItemItalicOn, kItemItalicOff},
    {"lF", kOptional, kItemFeedLines, 0},
    {"rC", kNone, kItemSecondColour, 0},
    {"rC", kRequired, 301, 0},
    {"rvC", kNone, kItemReverseOn, kItemReverseOff},
    {"rA", kNone, kItemAlignRight, 0},
    {"rF", kOptional, kItemReverseFeed, 0},
    {"sP", kOptional, 119, 0},
    {"sC", kOptional, 120, 0},
    {"sL", kNone, 105, 0},
    {"tL", kNone, kItemTopLogo, 0},
    {"tbC", kNone, kItemSubscriptOn, kItemSubscriptOff},
    {"tpC", kNone, kItemSuperscriptOn, kItemSuperscriptOff},
    {"uF", kOptional, kItemFeedUnits, 0},
    {"uC", kOptional, kItemUnderline, 0},
    {"vC", kOptional, kItemVerticalScale, 0},
}};

constexpr auto FirstLetter = [](const EscapeForm& form) { return form.letters.front(); };
// The ranges below hold one contiguous slice per letter, so an entry placed out of order stops the
// build. Forms sharing a first letter may stand in any order.
static_assert(std::ranges::is_sorted(kForms, {}, FirstLetter));

// The forms that begin with each ASCII character: kForms[first] up to kForms[end].
struct FormRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
constexpr std::array<FormRange, 128> kFormsByFirstLetter = [] {
  std::array<FormRange, 128> ranges{};
  for (std::size_t i = 0; i < kForms.size(); ++i) {
    FormRange& range = ranges[static_cast<std::size_t>(FirstLetter(kForms[i]))];
    // An empty range marks the first form seen for this letter. For 'b' the slice becomes 5 to 7,
    // covering bL and bC.
    if (range.first == range.end) range.first = i;
    range.end = i + 1;
  }
  return ranges;
}();

// Whether `form` begins with `letters` (a few characters, compared one by one).
bool BeginsWith(std::string_view form, std::string_view letters) {
  if (letters.size() > form.size()) return false;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (form[i] != letters[i]) return false;
  }
  return true;
}

// This is what separates the two rC entries: without a number the second-colour form fits, with
// one the form coded 301 does.
bool DigitsFit(FormDigits digits, bool hasDigits) {
  if (digits == kOptional) return true;
  return hasDigits == (digits == kRequired);
}

}  // namespace

// The result pointer may be null and is written only on a complete match. It points into the
// constant table, so it stays valid after the call.
FormMatch MatchEscapeForm(std::string_view letters, bool hasDigits, const EscapeForm** form) {
  // Empty input is given the index 128, so it leaves by the same test as a non-ASCII character.
  const auto first = letters.empty() ? kFormsByFirstLetter.size() : static_cast<unsigned char>(letters.front());
  if (first >= kFormsByFirstLetter.size()) return FormMatch::kNone;
  const FormRange range = kFormsByFirstLetter[first];
  FormMatch match = FormMatch::kNone;
  for (const EscapeForm& candidate : std::span(kForms).subspan(range.first, range.end - range.first)) {
    if (!DigitsFit(candidate.digits, hasDigits) || !BeginsWith(candidate.letters, letters)) continue;
    // The candidate already begins with these letters, so equal length means they are identical.
    if (candidate.letters.size() == letters.size()) {
      if (form != nullptr) *form = &candidate;
      return FormMatch::kComplete;
    }
    // Only a provisional answer, as a later form in the slice may still match completely. "tb"
    // ends here, being the start of tbC.
    match = FormMatch::kPrefix;
  }
  return match;
}

}  // namespace rz::opos
