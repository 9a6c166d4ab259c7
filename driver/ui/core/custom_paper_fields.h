#pragma once
// The values of the Custom paper page: the ranges of each paper kind (feature 35 of the data
// file) and the checks that turn the page's values into a record.
#include <cstdint>
#include <optional>
#include <variant>

#include "custom_paper.h"
#include "driver_data.h"

namespace rz::ui {

using driver::CustomPaper;

inline constexpr uint16_t kPaperKindsFeature = 35;

struct Range {
  int32_t low = 0, high = 0, standard = 0;
};

// One item of feature 35, in 0.1 mm.
struct KindRanges {
  int kind = 0;
  Range paperWidth, printWidth, paperLength, layoutLength, layoutOffset;
  int32_t smallestMargin[4] = {0, 0, 0, 0};  // left, top, right, bottom
  int32_t defaultMargin[4] = {0, 0, 0, 0};
};

// The ranges of `kind`, none when the data file has no such item.
std::optional<KindRanges> RangesOfKind(const driver::DriverData& data, int kind);

// A record of the kind's default values.
CustomPaper DefaultsOfKind(const KindRanges& ranges);

// Control ids of the page's value fields.
namespace field {
inline constexpr int kWidth = 102, kLength = 103, kLeft = 114, kRight = 116, kTop = 1507,
                     kBottom = 1511, kPrintWidth = 1503, kLayoutLength = 1523,
                     kLayoutOffset = 1527;
}  // namespace field

// A refused value: the message's string id and the field to put the focus on.
struct FieldError {
  int message = 0;
  int focus = 0;
  bool operator==(const FieldError&) const = default;
};

// The page's values in 0.1 mm (64-bit: read from typed text). `inches` tells that they were
// typed in inches: a value that the conversion put less than 0.01 inch outside a range is
// clamped into it.
struct FieldValues {
  int kind = 0;
  int64_t width = 0, length = 0, printWidth = 0, layoutLength = 0, layoutOffset = 0;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool inches = false;
};

// ReadCustomPaperFields: the record (name and id left empty) or the first refusal, in the
// order width, print width, length, layout length, layout offset, margins.
std::variant<CustomPaper, FieldError> ReadCustomPaperFields(FieldValues values,
                                                            const KindRanges& ranges);

}  // namespace rz::ui
