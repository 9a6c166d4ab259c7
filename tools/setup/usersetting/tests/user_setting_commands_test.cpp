/*
 * Checks the user-setting commands byte by byte and at the limits of their length field. A table
 * of parameterized cases compares each builder's result with literal bytes, and separate tests
 * cover a complete sequence, refused input and a length above 255. The builders that can refuse
 * their input return an optional, which the table dereferences, so its cases must use valid input.
 */
#include <gtest/gtest.h>

#include "user_setting_commands.h"

namespace rz::usersetting {
namespace {

using B = Bytes;

// name becomes part of the test's name, so it may hold only letters, digits and underscores and
// must be unique.
struct Case {
  const char* name;
  Bytes actual;
  Bytes expected;
};

class UserSettingBytes : public ::testing::TestWithParam<Case> {};

TEST_P(UserSettingBytes, ExactBytes) { EXPECT_EQ(GetParam().actual, GetParam().expected); }

// After three fixed bytes come the length, low byte first, then the function number and its data.
// The length counts from the function number on: two switch records of 9 bytes give 1 + 18 = 19.
// In a record, position 1 comes first, and '2' marks a position that was not set. Values are two's
// complement: -6 is 0xFFFA, sent as FA FF.
INSTANTIATE_TEST_SUITE_P(
    Functions, UserSettingBytes,
    ::testing::Values(
        Case{"Enter", EnterUserSetting(), B{0x1D, 0x28, 0x45, 3, 0, 1, 'I', 'N'}},
        Case{"End", EndUserSetting(), B{0x1D, 0x28, 0x45, 4, 0, 2, 'O', 'U', 'T'}},
        Case{"TwoSwitches",
             *SetMemorySwitches({SwitchRecord{1}.Put(1, true).Put(8, false), SwitchRecord{5}}),
             B{0x1D, 0x28, 0x45, 19, 0, 3, 1, '1', '2', '2', '2', '2', '2', '2', '0',
               5, '2', '2', '2', '2', '2', '2', '2', '2'}},
        Case{"QuerySwitch", QueryMemorySwitch(7), B{0x1D, 0x28, 0x45, 2, 0, 4, 7}},
        Case{"ValuesLowByteFirst", *SetCustomValues({{3, -6}, {4, 117}}),
             B{0x1D, 0x28, 0x45, 7, 0, 5, 3, 0xFA, 0xFF, 4, 0x75, 0x00}},
        Case{"QueryValue", QueryCustomValue(9), B{0x1D, 0x28, 0x45, 2, 0, 6, 9}},
        Case{"Baud115200", *SetSerialSetting(SerialSetting::BaudRate, "115200"),
             B{0x1D, 0x28, 0x45, 8, 0, 11, 1, '1', '1', '5', '2', '0', '0'}},
        Case{"Baud9600", *SetSerialSetting(SerialSetting::BaudRate, "9600"),
             B{0x1D, 0x28, 0x45, 6, 0, 11, 1, '9', '6', '0', '0'}},
        Case{"ParityEven", *SetSerialSetting(SerialSetting::Parity, "2"),
             B{0x1D, 0x28, 0x45, 3, 0, 11, 2, '2'}},
        Case{"QuerySerial", QuerySerialSetting(SerialSetting::DataBits),
             B{0x1D, 0x28, 0x45, 2, 0, 12, 4}},
        Case{"Layout", *SetPaperLayout("48;;"), B{0x1D, 0x28, 0x45, 5, 0, 0x31, '4', '8', ';', ';'}},
        Case{"QueryLayout", QueryPaperLayout(), B{0x1D, 0x28, 0x45, 2, 0, 0x32, 0x40}}),
    [](const auto& info) { return std::string(info.param.name); });

// SettingSequence puts the enter and end commands around the given ones; the single record gives
// the length 1 + 9 = 10.
TEST(UserSetting, SequenceWithAllKeepSwitchChangesNothing) {
  const Bytes seq = SettingSequence({*SetMemorySwitches({SwitchRecord{2}})});
  const Bytes expected = {0x1D, 0x28, 0x45, 3,   0,   1,   'I', 'N', 0x1D, 0x28, 0x45, 10,
                          0,    3,    2,    '2', '2', '2', '2', '2', '2',  '2',  '2',  0x1D,
                          0x28, 0x45, 4,    0,   2,   'O', 'U', 'T'};
  EXPECT_EQ(seq, expected);
}

TEST(UserSetting, InvalidInputIsRefused) {
  EXPECT_FALSE(SetMemorySwitches({}));
  EXPECT_FALSE(SetCustomValues({}));
  EXPECT_FALSE(SetSerialSetting(SerialSetting::BaudRate, "1200"));
  EXPECT_FALSE(SetSerialSetting(SerialSetting::DataBits, "9"));
  EXPECT_FALSE(SetSerialSetting(SerialSetting::FlowControl, "2"));
  EXPECT_FALSE(SetMemorySwitches(std::vector<SwitchRecord>(7282)));  // 1 + 9n > 65535
  // The largest count that fits: 1 + 9 * 7281 = 65530.
  EXPECT_TRUE(SetMemorySwitches(std::vector<SwitchRecord>(7281)));
  // The function byte makes the length 65536, one more than two bytes can hold.
  EXPECT_FALSE(SetPaperLayout(std::string(0xFFFF, '1')));
}

TEST(UserSetting, LongCommandCountsInBothLengthBytes) {
  const auto cmd = SetCustomValues(std::vector<ValueRecord>(100));
  ASSERT_TRUE(cmd);
  // 100 values of 3 bytes and the function byte make 301 = 45 + 256 * 1, so the high byte is
  // needed; the 5 header bytes are not counted.
  EXPECT_EQ((*cmd)[3] + 256 * (*cmd)[4], 301);
  EXPECT_EQ(cmd->size(), 5u + 301u);
}

}  // namespace
}  // namespace rz::usersetting
