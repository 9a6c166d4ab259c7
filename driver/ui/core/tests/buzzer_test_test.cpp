// The buzzer test's bytes per pattern.
#include <gtest/gtest.h>

#include "buzzer_test.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

// The third argument shows up as the last byte for patterns 1 and 256, but pattern 0 sends zero
// there. Pattern 512 has a shorter form of five bytes in which the argument doesn't appear.
TEST(BuzzerTestBytesTest, PatternsGiveTheirCommand) {
  driver::fixtures::TableStrings texts{driver::fixtures::Rz240Texts()};
  auto data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
  ASSERT_TRUE(data);
  using Bytes = std::vector<uint8_t>;
  EXPECT_EQ(BuzzerTestBytes(*data, 512, 3), (Bytes{0x1B, 0x70, 0x00, 0x0A, 0x0A}));
  EXPECT_EQ(BuzzerTestBytes(*data, 1, 3), (Bytes{0x1B, 0x70, 0x03, 50, 100, 3}));
  EXPECT_EQ(BuzzerTestBytes(*data, 0, 4), (Bytes{0x1B, 0x70, 0x03, 0, 0, 0}));
  EXPECT_EQ(BuzzerTestBytes(*data, 256, 5), (Bytes{0x1B, 0x70, 0x03, 0, 0, 5}));
}

}  // namespace
}  // namespace rz::ui
