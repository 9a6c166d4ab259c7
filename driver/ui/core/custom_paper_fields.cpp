/*
 * Turns the values of a custom paper page into a record, or into the first refusal. RangesOfKind
 * reads a kind's limits from the driver data; ReadCustomPaperFields then checks sizes before
 * margins, because the margins are measured against sizes that the first check may have corrected.
 * Both checks work on the same FieldValues and may change it, and only then are the values
 * narrowed to the record's types.
 */
#include "custom_paper_fields.h"

#include <algorithm>

namespace rz::ui {
namespace {

constexpr int64_t kInchRounding = 3;  // 0.01 inch is 0.254 mm

Range RangeAt(const driver::DriverItem& item, size_t at) {
  return {item.I16(at), item.I16(at + 2), item.I16(at + 4)};
}

// Within [low, high]; inch values close outside are pulled in first.
bool Take(int64_t& value, int64_t low, int64_t high, bool inches) {
  // The correction is written back to the caller's value. With a low limit of 254, a typed 252
  // becomes 254, while 251 is three tenths off and is refused.
  if (inches) {
    if (value < low && low - value < kInchRounding) value = low;
    if (value > high && value - high < kInchRounding) value = high;
  }
  return value >= low && value <= high;
}

std::optional<FieldError> CheckSizes(FieldValues& v, const KindRanges& r) {
  using namespace field;
  if (!Take(v.width, r.paperWidth.low, r.paperWidth.high, v.inches)) return FieldError{33, kWidth};
  // For kind 1 the upper limit is the strip that must stay free beside the print width: a paper
  // width of 1000 and a value of 40 allow up to 960. It needs the width already corrected above.
  const int64_t printHigh = v.kind == 1 ? v.width - r.printWidth.high : r.printWidth.high;
  if (!Take(v.printWidth, r.printWidth.low, printHigh, v.inches)) {
    return FieldError{33, kPrintWidth};
  }
  if (!Take(v.length, r.paperLength.low, r.paperLength.high, v.inches)) {
    return FieldError{33, kLength};
  }
  if (v.kind != 0 && !Take(v.layoutLength, r.layoutLength.low, r.layoutLength.high, v.inches)) {
    // Each kind has its own message: kind 1 gives 1540, kind 2 gives 1541.
    return FieldError{1539 + v.kind, kLayoutLength};
  }
  // Kind 1 allows half the layout length either way, so a length of 301 gives -150 to 150. Other
  // kinds run from the data file's low limit to the paper length.
  const int64_t offsetLow = v.kind == 1 ? -(v.layoutLength / 2) : r.layoutOffset.low;
  const int64_t offsetHigh = v.kind == 1 ? v.layoutLength / 2 : v.length;
  if (!Take(v.layoutOffset, offsetLow, offsetHigh, v.inches)) {
    return FieldError{1543, kLayoutOffset};
  }
  return std::nullopt;
}

std::optional<FieldError> CheckMargins(FieldValues& v, const KindRanges& r) {
  using namespace field;
  // Margins that add up to exactly the print width are refused too, as nothing would be left to
  // print on.
  if (v.left + v.right >= v.printWidth) return FieldError{32, kLeft};
  if (v.top + v.bottom >= v.length) return FieldError{1544, kTop};
  const struct {
    int64_t value;
    int32_t smallest;
    // The array is ordered left, top, right, bottom, but the checks go left, right, top, bottom;
    // hence the indices 0, 2, 1, 3.
    int focus;
  } margins[] = {{v.left, r.smallestMargin[0], kLeft},
                 {v.right, r.smallestMargin[2], kRight},
                 {v.top, r.smallestMargin[1], kTop},
                 {v.bottom, r.smallestMargin[3], kBottom}};
  for (const auto& m : margins) {
    if (m.value < m.smallest) return FieldError{1545, m.focus};
  }
  if (v.width - v.left - v.right > r.paperWidth.high) {
    // Sets the right margin so that the remaining width is exactly the limit: with limit 1000,
    // width 990, left -20 and right 0, it becomes 10.
    v.right = v.width - r.paperWidth.high - v.left;
  }
  return std::nullopt;
}

int32_t Narrow32(int64_t v) {
  // Clamps before the cast, so that a value too large for the type ends at its limit instead of
  // wrapping to another number.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
int16_t Narrow16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

std::optional<KindRanges> RangesOfKind(const driver::DriverData& data, int kind) {
  for (const auto& item : data.Items(kPaperKindsFeature)) {
    if (item.Value() != kind) continue;
    KindRanges r;
    r.kind = kind;
    // The ranges start 24 bytes apart, and RangeAt reads only the first three 16-bit values of
    // each.
    r.paperWidth = RangeAt(item, 38);
    r.printWidth = RangeAt(item, 62);
    r.paperLength = RangeAt(item, 86);
    r.layoutLength = RangeAt(item, 110);
    r.layoutOffset = RangeAt(item, 134);
    for (int i = 0; i < 4; ++i) {
      r.smallestMargin[i] = item.I32(142 + 4 * static_cast<size_t>(i));
      r.defaultMargin[i] = item.I32(174 + 4 * static_cast<size_t>(i));
    }
    return r;
  }
  return std::nullopt;
}

CustomPaper DefaultsOfKind(const KindRanges& r) {
  // Name and id stay zero; AddCustomPaper fills them in.
  CustomPaper c{};
  c.PaperKind = static_cast<int16_t>(r.kind);
  c.PaperWidth = r.paperWidth.standard;
  c.PrintWidth = Narrow16(r.printWidth.standard);
  c.PaperLength = r.paperLength.standard;
  c.LayoutLength = Narrow16(r.layoutLength.standard);
  c.LayoutOffset = Narrow16(r.layoutOffset.standard);
  c.MarginLeft = r.defaultMargin[0];
  c.MarginTop = r.defaultMargin[1];
  c.MarginRight = r.defaultMargin[2];
  c.MarginBottom = r.defaultMargin[3];
  return c;
}

std::variant<CustomPaper, FieldError> ReadCustomPaperFields(FieldValues v,
                                                            const KindRanges& ranges) {
  if (auto error = CheckSizes(v, ranges)) return *error;
  if (auto error = CheckMargins(v, ranges)) return *error;
  CustomPaper c{};
  c.PaperKind = static_cast<int16_t>(v.kind);
  c.PaperWidth = Narrow32(v.width);
  c.PaperLength = Narrow32(v.length);
  c.PrintWidth = Narrow16(v.printWidth);
  c.LayoutLength = Narrow16(v.layoutLength);
  c.LayoutOffset = Narrow16(v.layoutOffset);
  c.MarginLeft = Narrow32(v.left);
  c.MarginTop = Narrow32(v.top);
  c.MarginRight = Narrow32(v.right);
  c.MarginBottom = Narrow32(v.bottom);
  return c;
}

}  // namespace rz::ui
