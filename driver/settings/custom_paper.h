/*
 * Describes one user-defined paper as a fixed run of bytes and gives the settings code a vector
 * type to pass such papers around.
 */
#pragma once
// The custom paper record (108 bytes as stored) and the list the settings model reads.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rz::driver {

// Ids from here up are looked up in the custom list, lower ones in the data file.
inline constexpr uint16_t kFirstCustomPaperId = 700;
inline constexpr uint16_t kUserPaperId = 256;

#pragma pack(push, 1)
struct CustomPaper {
  char16_t Name[32];
  int32_t PaperWidth;
  int32_t PaperLength;
  int32_t MarginLeft;
  int32_t MarginTop;
  int32_t MarginRight;
  int32_t MarginBottom;
  uint16_t PaperId;
  int16_t PaperKind;
  int16_t PrintWidth;
  int16_t LayoutLength;
  int16_t LayoutOffset;
  uint8_t reserved[2];
  uint8_t link[8];  // zero in storage
};
#pragma pack(pop)

// 64 name bytes, 24 for six lengths, 10 for five words, 2 reserved and 8 link bytes.
static_assert(sizeof(CustomPaper) == 108);
static_assert(offsetof(CustomPaper, PaperWidth) == 64);
static_assert(offsetof(CustomPaper, PaperId) == 88);
static_assert(offsetof(CustomPaper, PaperKind) == 90);
static_assert(offsetof(CustomPaper, PrintWidth) == 92);
static_assert(offsetof(CustomPaper, LayoutOffset) == 96);
static_assert(offsetof(CustomPaper, link) == 100);

using CustomPaperList = std::vector<CustomPaper>;

}  // namespace rz::driver
