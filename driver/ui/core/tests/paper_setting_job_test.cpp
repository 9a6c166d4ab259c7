// The "Printer setting data" job: value 117 and the four writes.
#include <gtest/gtest.h>

#include <string>

#include "paper_layout.h"
#include "paper_setting_job.h"

namespace rz::ui {
namespace {

struct WidthCase {
  int32_t width;
  int16_t setting;
};

TEST(PaperSettingJobTest, WidthSettingRoundsUpWithTheTwoBands) {
  const WidthCase cases[] = {{580, 58}, {750, 80}, {800, 80}, {820, 83}, {1040, 104},
                             {581, 59}, {700, 70}, {701, 80}, {799, 80}, {801, 83},
                             {829, 83}, {830, 83}, {831, 84}};
  for (const auto& c : cases) EXPECT_EQ(PaperWidthSetting(c.width), c.setting) << c.width;
}

TEST(PaperSettingJobTest, FourWritesAroundTheLayoutOfTheRecord) {
  CustomPaper c{};
  c.PaperWidth = 580;
  c.PaperLength = 1000;
  c.PrintWidth = 560;
  c.MarginLeft = 10;
  c.MarginRight = 10;
  c.MarginTop = 20;
  c.MarginBottom = 30;
  c.PaperKind = 0;
  const auto writes = PaperSettingWrites(c);
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E}));
  EXPECT_EQ(writes[1],
            (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x75, 0x3A, 0x00}));
  const std::string text(writes[2].begin() + 6, writes[2].end());
  EXPECT_EQ(text, "48;;;;;;10;540;10;10;20;30;580;560;1000;0;0;");
  EXPECT_EQ(writes[3],
            (std::vector<uint8_t>{0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54}));
}

TEST(PaperSettingJobTest, PrintableLengthIsLengthLessTopAndBottom) {
  CustomPaper c{};
  c.PaperKind = 2;
  c.PaperWidth = 800;
  c.PrintWidth = 720;
  c.PaperLength = 1000;
  c.MarginTop = 20;
  c.MarginBottom = 30;
  c.LayoutLength = 30;
  c.LayoutOffset = -20;
  const auto writes = PaperSettingWrites(c);
  ASSERT_EQ(writes.size(), 4u);
  const std::string text(writes[2].begin() + 6, writes[2].end());
  EXPECT_EQ(text, "49;1000;30;0;-20;950;0;720;0;0;20;30;800;720;1000;30;-20;");
}

}  // namespace
}  // namespace rz::ui
