/*
 * Tests how values from oposdef.ini are laid over the resource texts, with a map in place of the
 * file. ApplyOposdefIni asks the lookup for a key and passes the present value as fallback, so a
 * missing key changes nothing.
 */
#include "opos/service/descriptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace rz::opos {
namespace {

ServiceDescriptions Resources() { return {"Resource SO", 1013001, "Resource device", "Resource name"}; }

// The map is copied into the lambda, so the lookup stays valid after the argument is gone. A key
// with an empty value counts as found and clears the text.
IniLookup From(std::map<std::string, std::string, std::less<>> values) {
  return [values](std::string_view key, const std::string& fallback) {
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
  };
}

TEST(DescriptionsTest, MissingIniKeepsTheResourceTexts) {
  ServiceDescriptions d = Resources();
  ApplyOposdefIni(d, From({}));
  EXPECT_EQ(d.serviceObjectDescription, "Resource SO");
  EXPECT_EQ(d.serviceObjectVersion, 1013001);
  EXPECT_EQ(d.deviceDescription, "Resource device");
  EXPECT_EQ(d.deviceName, "Resource name");
}

TEST(DescriptionsTest, IniValuesOverrideCutToTheirLength) {
  ServiceDescriptions d = Resources();
  const std::string longName(100, 'N');
  ApplyOposdefIni(d, From({{"ServiceObjectDescription", "Ini SO"},
                           {"ServiceObjectVersion", "1014002"},
                           {"DeviceDescription", ""},
                           {"DeviceName", longName}}));
  EXPECT_EQ(d.serviceObjectDescription, "Ini SO");
  EXPECT_EQ(d.serviceObjectVersion, 1014002);
  EXPECT_EQ(d.deviceDescription, "");
  EXPECT_EQ(d.deviceName, std::string(79, 'N'));
}

TEST(DescriptionsTest, CuttingKeepsDoubleByteCharactersWhole) {
  // 78 single bytes, then a two-byte character that would straddle the limit.
  const std::string text = std::string(78, 'a') + "\x83\x41" + "b";
  EXPECT_EQ(CutToLength(text, 79), std::string(78, 'a'));
  // The second character would end at byte 4, past the limit of 3, so 2 bytes remain. Its trail
  // byte 0x42 is also the letter B.
  EXPECT_EQ(CutToLength("\x83\x41\x83\x42", 3), "\x83\x41");
  EXPECT_EQ(CutToLength("short", 79), "short");
}

}  // namespace
}  // namespace rz::opos
