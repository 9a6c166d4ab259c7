/*
 * Checks how numeric status codes become status values and receipt conditions. ApplyStatusCode
 * updates the conditions passed to it and returns the effect, or nothing when there is none to
 * report.
 */
#include "opos/service/status_update.h"

#include <gtest/gtest.h>

namespace rz::opos {
namespace {

TEST(StatusUpdateTest, CodesBecomeStatusValuesAndProperties) {
  struct Case {
    std::int32_t code;
    ReceiptConditions before;
    std::int32_t status;
    ReceiptConditions after;
  };
  // Codes start from different conditions to show what they leave alone: code 3 sets the third
  // flag and clears the second, while code 4 sets the second and keeps the third.
  const Case cases[] = {
      {1, {0, 0, 0}, 11, {1, 0, 0}}, {2, {1, 0, 0}, 12, {0, 0, 0}}, {3, {0, 1, 0}, 25, {0, 0, 1}},
      {4, {0, 0, 1}, 24, {0, 1, 1}}, {5, {0, 1, 1}, 26, {0, 0, 0}}, {6, {0, 0, 0}, 62, {0, 0, 0}},
      {7, {0, 0, 0}, 63, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ReceiptConditions conditions = c.before;
    const auto effect = ApplyStatusCode(conditions, c.code, 0);
    ASSERT_TRUE(effect) << c.code;
    EXPECT_EQ(effect->status, c.status) << c.code;
    EXPECT_FALSE(effect->powerState) << c.code;
    EXPECT_EQ(conditions, c.after) << c.code;
  }
}

TEST(StatusUpdateTest, PowerCodesOnlyWithPowerNotify) {
  ReceiptConditions conditions;
  EXPECT_FALSE(ApplyStatusCode(conditions, 200, 0));
  EXPECT_FALSE(ApplyStatusCode(conditions, 201, 0));
  const auto off = ApplyStatusCode(conditions, 200, 1);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->status, 2004);
  EXPECT_EQ(off->powerState, 2004);
  EXPECT_EQ(ApplyStatusCode(conditions, 201, 1)->status, 2001);
  EXPECT_FALSE(ApplyStatusCode(conditions, 8, 1));
}

TEST(StatusUpdateTest, FirmwareUpdateValues) {
  // Smaller values are moved up by 2100, so 24 gives 2124 and 100 gives 2200; 2200 itself passes
  // unchanged.
  EXPECT_EQ(FirmwareUpdateStatusValue(24), 2124);
  EXPECT_EQ(FirmwareUpdateStatusValue(100), 2200);
  EXPECT_EQ(FirmwareUpdateStatusValue(2200), 2200);
}

}  // namespace
}  // namespace rz::opos
