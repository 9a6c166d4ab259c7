// The "Printer setting data" job: value 117 and the four writes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "paper_layout.h"
#include "paper_setting_job.h"

namespace rz::ui {
namespace {

// Checks the bytes of the job that stores a paper in the printer. PaperWidthSetting turns a width
// in tenths of a millimetre into the stored value, and PaperSettingWrites sends an opening
// command, that value, the layout block and a closing command, in this order. The tests compare
// the short commands byte by byte and the layout block as text.
struct WidthCase {
  int32_t width;
  int16_t setting;
};

TEST(PaperSettingJobTest, WidthSettingRoundsUpWithTheTwoBands) {
  // Widths round up to whole millimetres, as 581 gives 59, except in two bands: 701 to 800 gives
  // 80 and 801 to 830 gives 83. The cases sit on both sides of each band edge.
  const WidthCase cases[] = {{580, 58}, {750, 80}, {800, 80}, {820, 83}, {1040, 104},
                             {581, 59}, {700, 70}, {701, 80}, {799, 80}, {801, 83},
                             {829, 83}, {830, 83}, {831, 84}};
  for (const auto& c : cases) EXPECT_EQ(PaperWidthSetting(c.width), c.setting) << c.width;
}

// A record: kind, paper width, print width, length, margins left, top, right, bottom,
// layout length and offset.
CustomPaper Record(int16_t kind, int32_t width, int16_t printWidth, int32_t length,
                   std::array<int32_t, 4> margins, int16_t layoutLength = 0, int16_t layoutOffset = 0) {
  CustomPaper c{};
  c.PaperKind = kind;
  c.PaperWidth = width;
  c.PrintWidth = printWidth;
  c.PaperLength = length;
  c.MarginLeft = margins[0];
  c.MarginTop = margins[1];
  c.MarginRight = margins[2];
  c.MarginBottom = margins[3];
  c.LayoutLength = layoutLength;
  c.LayoutOffset = layoutOffset;
  return c;
}

TEST(PaperSettingJobTest, FourWritesAroundTheLayoutOfTheRecord) {
  const auto writes = PaperSettingWrites(Record(0, 580, 560, 1000, {10, 20, 10, 30}));
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E}));
  // The bytes 04 00 count the four that follow, low byte first. Of these, 75 is value 117 and 3A
  // 00 is 58, the setting for width 580.
  EXPECT_EQ(writes[1],
            (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x75, 0x3A, 0x00}));
  EXPECT_EQ(writes[3],
            (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54}));
}

TEST(PaperSettingJobTest, LayoutBlockTakesTheRecordsFields) {
  struct Case {
    CustomPaper record;
    const char* text;
  };
  // In the first case 540 is the print width 560 less both side margins of 10, and the five fields
  // after 48 stay empty for kind 0. The last nine fields repeat the record: side margins, top,
  // bottom, widths, length, layout length and offset.
  const Case cases[] = {
      {Record(0, 580, 560, 1000, {10, 20, 10, 30}), "48;;;;;;10;540;10;10;20;30;580;560;1000;0;0;"},
      // The printable length is the length less top and bottom margin.
      {Record(2, 800, 720, 1000, {0, 20, 0, 30}, 30, -20),
       "49;1000;30;0;-20;950;0;720;0;0;20;30;800;720;1000;30;-20;"},
  };
  for (const auto& c : cases) {
    const auto writes = PaperSettingWrites(c.record);
    ASSERT_EQ(writes.size(), 4u) << c.text;
    // Skips the six command bytes that come before the text.
    EXPECT_EQ(std::string(writes[2].begin() + 6, writes[2].end()), c.text);
  }
}

}  // namespace
}  // namespace rz::ui
