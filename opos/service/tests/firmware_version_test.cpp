/*
 * Checks, on plain strings and without a device, the rules behind the firmware methods. Two
 * functions reduce a file path and a printer's answer to a six-digit version, or to an empty
 * string when there is none. A third relates two such versions, and a fourth decides by device
 * name which file extension is accepted. The expected values sit in tables, so a new rule or edge
 * case is a new row.
 */
#include "opos/service/firmware_version.h"

#include <gtest/gtest.h>

#include <string>

namespace rz::opos {
namespace {

// One row for either version reader. The name becomes part of the test's name, so it must be
// unique in its table and hold only letters, digits or underscores. An empty version means that
// none is found.
struct TextCase {
  const char* name;
  const char* input;
  const char* version;
};

class FileVersionTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FileVersionTest, FirstSixDigitRunOfTheLastPathPart) {
  EXPECT_EQ(FileFirmwareVersion(GetParam().input), GetParam().version);
}

// A run shorter than six digits is dropped and the search goes on: in v12345a010203 the letter
// ends 12345, and 010203 is taken. A longer run is cut, so 12345678 gives 123456.
INSTANTIATE_TEST_SUITE_P(
    Names, FileVersionTest,
    ::testing::Values(TextCase{"plain", "RZ240_010203.hx1", "010203"},
                      TextCase{"brokenRunsAreDropped", "v12345a010203.hx1", "010203"},
                      TextCase{"longerRunGivesFirstSix", "fw12345678.hx1", "123456"},
                      TextCase{"fiveDigitsOnly", "fw12345.hx1", ""},
                      TextCase{"digitsAcrossTheDotDoNotJoin", "fw123.456789x", "456789"},
                      TextCase{"folderDigitsIgnored", "C:\\fw999999\\RZ240.hx1", ""},
                      TextCase{"folderWithSlash", "dir/777777/fw010203.hx1", "010203"},
                      TextCase{"lastPartDecides", "C:\\111111\\fw020304.hx1", "020304"},
                      TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A suite of its own, although it looks like the one above, because each table is instantiated for
// all tests of its suite.
class DeviceVersionTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DeviceVersionTest, RunAfterTheLabelAndItsParenthesis) {
  EXPECT_EQ(DeviceFirmwareVersion(GetParam().input), GetParam().version);
}

// The search starts at the label and moves on to the parenthesis if one follows, which is why
// 999999 between the two is passed over. Without a parenthesis, 0102034 right after the label
// gives 010203.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeviceVersionTest,
    ::testing::Values(TextCase{"plain", "RZ240 Firmware Version (010203)", "010203"},
                      TextCase{"digitsBeforeTheLabelIgnored", "123456 Firmware Version (010203)", "010203"},
                      TextCase{"digitsBetweenLabelAndParenIgnored", "Firmware Version 999999 (010203)", "010203"},
                      TextCase{"noParenStartsAtTheLabel", "Firmware Version 0102034", "010203"},
                      TextCase{"noLabel", "RZ240 Version (010203)", ""},
                      TextCase{"brokenRun", "Firmware Version (0102.03)", ""},
                      TextCase{"shortRunThenLonger", "Firmware Version (12a1234567)", "123456"},
                      TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareCompareTest, FileAgainstDevice) {
  struct Case {
    const char* file;
    const char* device;
    std::optional<long> result;
  };
  // Only versions with the same first four digits have an order: 010210 is newer than 010209, but
  // 010303 against 010203 is unknown, although 03 is greater than 02. Text that is not exactly six
  // digits gives no result at all, which differs from unknown.
  const Case cases[] = {
      {"010203", "010204", kFirmwareOlder}, {"010203", "010203", kFirmwareSame},
      {"010209", "010203", kFirmwareNewer}, {"010210", "010209", kFirmwareNewer},
      {"010303", "010203", kFirmwareUnknown}, {"990203", "010299", kFirmwareUnknown},
      {"01020", "010203", std::nullopt},    {"010203", "", std::nullopt},
      {"01020a", "010203", std::nullopt},   {"0102030", "010203", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareFirmwareVersions(c.file, c.device), c.result) << c.file << " vs " << c.device;
  }
}

TEST(FirmwareExtensionTest, DeviceNameChoosesTheExtensionWithExactCase) {
  struct Case {
    const char* file;
    const char* device;
    bool accepted;
  };
  // Only the end of the name counts: fw.old.hx1 passes, while fw.hx1.txt and a folder called a.hx1
  // do not. The same fw010203.hx5 is refused for RZ240USB and accepted for KM738SER.
  const Case cases[] = {
      {"fw010203.hx1", "RZ240USB", true},   {"fw010203.hx5", "RZ240USB", false},
      {"fw010203.HX1", "RZ240USB", false},  {"fw010203.hx5", "KM738SER", true},
      {"fw010203.hx1", "KM738SER", false},  {"fw010203", "RZ240USB", false},
      {"C:\\a.hx1\\fw", "RZ240USB", false}, {"fw.old.hx1", "RZ240USB", true},
      {"fw.hx1.txt", "RZ240USB", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasFirmwareExtension(c.file, c.device), c.accepted) << c.file << " on " << c.device;
  }
}

}  // namespace
}  // namespace rz::opos
