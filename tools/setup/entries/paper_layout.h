#pragma once
// The paper layout: edits in tenths of a millimetre, their corrections and spin steps, the
// columns a layout gives and the two-stage layout the printer is taught.
#include <string>
#include <string_view>
#include <vector>

#include "device_entry.h"
#include "user_setting_commands.h"

namespace rz::setup {

// Paper width, left and right margin in tenths of a millimetre.
struct LayoutValues {
  int width = 0;
  int left = 0;
  int right = 0;
  bool operator==(const LayoutValues&) const = default;
};

enum class LayoutEdit { kWidth, kLeft, kRight };

// An edit's text in tenths: "80.0" and "80" are 800; only the first decimal counts.
int ReadTenths(std::string_view text);
// "%2.1f" of the millimetres.
std::string FormatTenths(int tenths);
// The edit filter: the digits and the first '.', in their order.
std::string FilterLayoutText(std::string_view text);

// What each edit shows after a correction (focus loss, spin step, OK).
LayoutValues CorrectLayout(const LayoutValues& read);
// One spin step of `delta` tenths on an edit's value, before the correction.
int SpinStep(LayoutEdit edit, int value, int delta);
// Whether corrected values may be stored and sent: width 25.4..83.0 mm with only 80.0 between
// 70.0 and 83.0, margins in their ranges, printable width 12.0..80.0 mm.
bool LayoutAcceptable(const LayoutValues& values);

// The values the dialog shows for an entry: paper width (dots), left margin (tenths, empty
// 3.0 mm) and the right margin that the line width leaves.
LayoutValues LayoutOfEntry(const CDeviceEntry& entry);
// Combo 1008: 0 Normal, 1 Black Mark, 2 Label; the paper type code of each.
int PaperTypeIndex(std::string_view paperType);
std::string_view PaperTypeCode(int index);

// What a layout gives the device entry and the main dialog.
struct LayoutColumns {
  int paperWidthDots = 0;
  int recLineWidthDots = 0;
  int fontA = 0, fontB = 0, fontC = 0;
  bool hasFontC = true;
  std::string texts[3];  // "%dmm %dcolumn (Font X)"; the third empty without Font C
  std::string recLineChars;
  std::string recLineCharsList;
  std::string leftMargin;
};
// `fontIndex`: the chosen print-columns entry (0 Font A, 1 B, 2 C; else Font A).
LayoutColumns ComputeLayoutColumns(const LayoutValues& values, bool hasFontC, int fontIndex);

// The values a layout stores in the device entry, in their order, and those it takes into the
// entry copy (RecLineWidth, PaperType, PaperWidth, LeftMargin).
std::vector<ValueWrite> LayoutEntryValues(const LayoutColumns& columns, std::string_view paperType);
void ApplyLayoutToEntry(const LayoutColumns& columns, std::string_view paperType, CDeviceEntry& entry);

// The layout text of function 49 (fields separated and ended by ';').
std::string LayoutText(std::string_view paperType, const LayoutValues& values, int recLineWidthDots);
// Customised value 117: the paper width in whole millimetres, as the printer takes it.
int LayoutWidthValue(const LayoutValues& values);

// Stage 1: enter user setting, the paper type alone.
usersetting::Bytes LayoutTypeSequence(std::string_view paperType);
// Stage 2: value 117, GS ( A 30 40 (measure the loaded paper), end.
usersetting::Bytes LayoutMeasureSequence(const LayoutValues& values);
// Stage 3: enter, the full layout, end.
usersetting::Bytes LayoutFullSequence(std::string_view paperType, const LayoutValues& values, int recLineWidthDots);

}  // namespace rz::setup
