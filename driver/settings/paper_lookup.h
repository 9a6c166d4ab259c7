#pragma once
// Papers of the data file, the custom list and the user-defined paper, found by id, name or size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"

namespace rz::driver {

// 0.1 mm to dots at 8 dots per millimetre.
inline int32_t ToDots(int32_t tenths) { return static_cast<int32_t>(int64_t{tenths} * 100 / 125); }

// One paper as the geometry needs it; lengths in 0.1 mm, dots where the data file gives them.
struct ResolvedPaper {
  int32_t width = 0, length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t widthDots = 0, lengthDots = 0, leftDots = 0, topDots = 0;
  int16_t layout[3] = {0, 0, 0};
  int16_t kind = 0;
};

// FindPaperId: by name when one is given, else by id when not 0, else by width and length;
// data-file papers first, then custom papers. 0 when nothing matches.
uint16_t FindPaperId(const DriverData& data, const CustomPaperList& customs, uint16_t id,
                     std::u16string_view name, int32_t width, int32_t length);

// The data-file paper with this id among the first 64 items, last match winning.
const DriverItem* FindDataFilePaper(const DriverData& data, int id);
const CustomPaper* FindCustomPaper(const CustomPaperList& customs, int id);

// The paper a DEVMODE names; when it names none that exists, the user-defined paper of the
// private part, so the geometry never reads a missing record.
ResolvedPaper ResolvePaper(const DriverDevMode& dev, const DriverData& data,
                       const CustomPaperList& customs);

// Text of a fixed-size UTF-16 field, up to its first zero.
std::u16string_view FieldText(const char16_t* field, size_t capacity);
void SetFieldText(char16_t* field, size_t capacity, std::u16string_view text);

}  // namespace rz::driver
