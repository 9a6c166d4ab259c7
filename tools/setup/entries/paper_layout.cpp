/*
 * Converts a paper layout between edit texts, tenths of a millimetre, printer dots and setting
 * commands. Texts are read into tenths, CorrectLayout and SpinStep pull them towards permitted
 * values, and LayoutAcceptable gives the verdict. ComputeLayoutColumns then derives the dots and
 * column counts that go into the entry, and LayoutOfEntry goes the other way. The type sequence
 * must precede the measure sequence, because the first opens user setting mode and the second
 * closes it.
 */
#include "paper_layout.h"

#include <algorithm>
#include <cstdio>

#include "numeric_text.h"

namespace rz::setup {
namespace {

constexpr int kMinWidth = 254;
constexpr int kMaxWidth = 830;
constexpr int kMinPrintable = 120;
constexpr int kMaxPrintable = 800;

void Append(usersetting::Bytes& out, const usersetting::Bytes& command) {
  out.insert(out.end(), command.begin(), command.end());
}

// Every code other than 48 and 49 counts as a label, an empty one included.
bool IsLabel(std::string_view paperType) { return paperType != "48" && paperType != "49"; }

}  // namespace

int ReadTenths(std::string_view text) {
  const std::string filtered = FilterLayoutText(text);
  const std::size_t point = filtered.find('.');
  // The cap keeps the product within int. "80.57" gives 800 + 5 = 805, and ".5" gives 5.
  int tenths = LeadingNumber(filtered.substr(0, point), 100000) * 10;
  if (point != std::string::npos && point + 1 < filtered.size()) tenths += filtered[point + 1] - '0';
  return tenths;
}

std::string FormatTenths(int tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%2.1f", tenths / 10.0);
  return text;
}

// Later dots vanish but their digits stay, so "1.2.3" becomes "1.23" and reads as 12 tenths.
std::string FilterLayoutText(std::string_view text) {
  std::string kept;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      kept.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      kept.push_back(c);
    }
  }
  return kept;
}

LayoutValues CorrectLayout(const LayoutValues& read) {
  int width = read.width;
  // Between 70.0 and 83.0 mm only 80.0 is allowed: 701 to 799 go up to 800, and anything above 800
  // becomes 830.
  if (width >= 701 && width <= 799) width = 800;
  else if (width > 800) width = kMaxWidth;
  // Below 260 the margins are worked out as if the width were 260, while the width edit keeps its
  // own value, raised to 254 at least. A width of 255 thus still shows 255.
  const bool narrow = width < 260;
  const int shownNarrow = std::max(width, kMinWidth);
  if (narrow) width = 260;
  const int left = std::clamp(read.left, 10, 690);
  const int right = std::clamp(read.right, 20, 700);
  const int printable = width - right - left;
  LayoutValues shown{width, left, right};
  // Each edit gets the value that would fit if the other two stayed as they are. Width 400, left
  // 200 and right 150 leave 50 printable, so the edits show 470, 130 and 80. The results are not
  // clamped again: width 260 with right 200 puts left at -60, which LayoutAcceptable refuses.
  if (printable < kMinPrintable || printable > kMaxPrintable) {
    shown.width = right + left + (printable < kMinPrintable ? kMinPrintable : kMaxPrintable);
    shown.left = width - right - kMinPrintable;
    shown.right = width - left - kMinPrintable;
  }
  if (narrow) shown.width = shownNarrow;
  return shown;
}

int SpinStep(LayoutEdit edit, int value, int delta) {
  const int stepped = value + delta;
  switch (edit) {
    case LayoutEdit::kWidth:
      if (stepped <= 253) return kMinWidth;
      if (stepped > kMaxWidth) return kMaxWidth;
      // A step into a gap jumps to the far side in the direction of travel: 700 + 1 gives 800, and
      // 800 - 1 gives 700. Without the sign of delta the value could not leave 800 downwards.
      if (stepped >= 701 && stepped <= 799) return delta < 0 ? 700 : 800;
      if (stepped >= 801 && stepped <= 829) return delta < 0 ? 800 : kMaxWidth;
      return stepped;
    case LayoutEdit::kLeft: return std::clamp(stepped, 10, 690);
    case LayoutEdit::kRight: return std::clamp(stepped, 20, 700);
  }
  return stepped;
}

bool LayoutAcceptable(const LayoutValues& v) {
  const bool widthOk = v.width >= kMinWidth && (v.width <= 700 || v.width == 800 || v.width == kMaxWidth);
  const int printable = v.width - v.left - v.right;
  return widthOk && v.left >= 10 && v.left <= 690 && v.right >= 20 && v.right <= 700 &&
         printable >= kMinPrintable && printable <= kMaxPrintable;
}

LayoutValues LayoutOfEntry(const CDeviceEntry& entry) {
  LayoutValues values;
  // Dots become tenths with the remainder dropped, so 640 gives 800 but 203, the stored form of
  // 254, gives 253. CorrectLayout lifts that back to 254.
  values.width = LeadingNumber(entry[kPaperWidth], 100000) * 10 / 8;
  values.left = entry[kLeftMargin].empty() ? 30 : LeadingNumber(entry[kLeftMargin], 100000);
  // The right margin is not stored but is what remains: 640 paper dots, 576 line dots and left 30
  // give 800 - 720 - 30 = 50.
  values.right = values.width - LeadingNumber(entry[kRecLineWidth], 100000) * 10 / 8 - values.left;
  return values;
}

// Unknown codes fall back to index 0, whereas PaperTypeCode turns unknown indexes into the label
// code.
int PaperTypeIndex(std::string_view paperType) {
  if (paperType == "49") return 1;
  if (paperType == "64") return 2;
  return 0;
}

std::string_view PaperTypeCode(int index) {
  if (index == 0) return "48";
  if (index == 1) return "49";
  return "64";
}

LayoutColumns ComputeLayoutColumns(const LayoutValues& v, bool hasFontC, int fontIndex) {
  LayoutColumns c;
  const int printable = v.width - v.right - v.left;
  // Tenths times 8 are tenths of dots, so the divisors 120, 100 and 80 stand for characters 12, 10
  // and 8 dots wide without rounding first. A printable width of 720 gives 5760, hence 576 dots
  // and 48, 57 and 72 columns.
  const int dotsTimesTen = printable * 8;
  c.paperWidthDots = v.width * 8 / 10;
  c.recLineWidthDots = dotsTimesTen / 10;
  c.fontA = dotsTimesTen / 120;
  c.fontB = dotsTimesTen / 100;
  c.fontC = dotsTimesTen / 80;
  c.hasFontC = hasFontC;
  const int mm = printable / 10;
  char text[64];
  const char* fonts[3] = {"A", "B", "C"};
  const int counts[3] = {c.fontA, c.fontB, c.fontC};
  for (int i = 0; i < (hasFontC ? 3 : 2); ++i) {
    std::snprintf(text, sizeof text, "%dmm %dcolumn (Font %s)", mm, counts[i], fonts[i]);
    c.texts[i] = text;
  }
  // Index 2 is valid only with Font C; otherwise Font A supplies the count.
  const int chosen = fontIndex >= 0 && fontIndex < (hasFontC ? 3 : 2) ? fontIndex : 0;
  c.recLineChars = std::to_string(counts[chosen]);
  c.recLineCharsList = std::to_string(c.fontA) + "," + std::to_string(c.fontB);
  if (hasFontC) c.recLineCharsList += "," + std::to_string(c.fontC);
  c.leftMargin = std::to_string(v.left);
  return c;
}

std::vector<ValueWrite> LayoutEntryValues(const LayoutColumns& c, std::string_view paperType) {
  return {{"RecLineChars", c.recLineChars},
          {"RecLineCharsList", c.recLineCharsList},
          {"RecLineWidth", std::to_string(c.recLineWidthDots)},
          {"PaperType", std::string(paperType)},
          {"PaperWidth", std::to_string(c.paperWidthDots)},
          {"LeftMargin", c.leftMargin}};
}

void ApplyLayoutToEntry(const LayoutColumns& c, std::string_view paperType, CDeviceEntry& entry) {
  entry[kRecLineWidth] = std::to_string(c.recLineWidthDots);
  entry[kPaperType] = std::string(paperType);
  entry[kPaperWidth] = std::to_string(c.paperWidthDots);
  entry[kLeftMargin] = c.leftMargin;
}

std::string LayoutText(std::string_view paperType, const LayoutValues& v, int recLineWidthDots) {
  const bool label = IsLabel(paperType);
  const int printable = recLineWidthDots * 10 / 8;
  // Fields left empty still get their semicolon, so the later ones keep their positions.
  std::string fields[17];
  fields[0] = std::string(paperType);
  if (v.left >= 10 && v.left <= 690) fields[6] = std::to_string(v.left);
  if (printable >= kMinPrintable && printable <= kMaxPrintable) fields[7] = std::to_string(printable);
  // Labels are sent with 10 off the left margin, 20 off the right and 40 off the width: 800, 30
  // and 50 put 20, 30 and 760 into fields 8, 9 and 13.
  fields[8] = std::to_string(label ? v.left - 10 : v.left);
  fields[9] = std::to_string(label ? v.right - 20 : v.right);
  fields[12] = std::to_string(v.width);
  fields[13] = std::to_string(label ? v.width - 40 : v.width);
  std::string text;
  for (const std::string& field : fields) text += field + ";";
  return text;
}

int LayoutWidthValue(const LayoutValues& values) {
  const int mm = values.width / 10;
  // The narrowest width, 25.4 mm, is cut to 25 and sent as 26. Sizes outside the list, such as 75,
  // are sent as 70.
  if (mm == 25) return 26;
  if ((mm >= 26 && mm <= 70) || mm == 80 || mm == 83) return mm;
  return 70;
}

// User setting mode is left open here; LayoutMeasureSequence ends it and does not enter it itself.
usersetting::Bytes LayoutTypeSequence(std::string_view paperType) {
  usersetting::Bytes out = usersetting::EnterUserSetting();
  // The 17 semicolons leave the fields of LayoutText empty and put the paper type into the one
  // after them.
  Append(out, *usersetting::SetPaperLayout(std::string(17, ';') + std::string(paperType) + ";"));
  return out;
}

usersetting::Bytes LayoutMeasureSequence(const LayoutValues& values) {
  usersetting::Bytes out =
      *usersetting::SetCustomValues({{117, static_cast<std::int16_t>(LayoutWidthValue(values))}});
  Append(out, {0x1D, 0x28, 0x41, 0x02, 0x00, 0x30, 0x40});
  Append(out, usersetting::EndUserSetting());
  return out;
}

usersetting::Bytes LayoutFullSequence(std::string_view paperType, const LayoutValues& values,
                                      int recLineWidthDots) {
  return usersetting::SettingSequence({*usersetting::SetPaperLayout(LayoutText(paperType, values, recLineWidthDots))});
}

}  // namespace rz::setup
