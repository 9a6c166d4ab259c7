// The Win32 sources read the fixture files exactly as the table fixtures say.
#include <gtest/gtest.h>

#include "driver_file_names.h"
#include "fixture_folder.h"
#include "profile_ini_section.h"
#include "resource_strings.h"
#include "rz240_fixture.h"

namespace rz::driver::win32 {
namespace {

TEST(DriverFileNames, FirstFourCharactersOfTheNamedFile) {
  // The folder comes from the first path and the four characters from the file name of the second,
  // so C:\\other plays no part in the result.
  EXPECT_EQ(ResourceLibraryPath(L"C:\\drivers\\VELD.DAT", L"C:\\other\\VELDCMND.DLL"),
            L"C:\\drivers\\VELDURES.DLL");
  // The four characters are counted across the dot: "AB.DLL" gives "AB.D", hence "AB.DURES.DLL". A
  // first path without a folder gives a bare file name.
  EXPECT_EQ(ResourceLibraryPath(L"VELD.DAT", L"AB.DLL"), L"AB.DURES.DLL");
  EXPECT_EQ(DriverIniPath(L"C:\\drivers\\VELDUI.DLL"), L"C:\\drivers\\VELD.INI");
}

class Win32SourcesTest : public ::testing::Test {
 protected:
  testing::FixtureFolder folder;
};

TEST_F(Win32SourcesTest, ResourceLibraryHoldsEveryTableText) {
  auto strings = ResourceStrings::Open(ResourceLibraryPath(folder.DataFile(), folder.DriverFile()));
  ASSERT_TRUE(strings);
  for (const auto& [id, text] : fixtures::Rz240Texts()) {
    EXPECT_EQ(strings->Load(id), std::optional<std::u16string>(text)) << id;
  }
  EXPECT_FALSE(strings->Load(9999));
}

TEST_F(Win32SourcesTest, MissingResourceLibraryIsNotOpened) {
  folder.Remove(L"VELDURES.DLL");
  // The path is still built as usual; it is Open that reports the missing library.
  EXPECT_FALSE(ResourceStrings::Open(ResourceLibraryPath(folder.DataFile(), folder.DriverFile())));
}

TEST_F(Win32SourcesTest, IniFileHoldsEveryTableKey) {
  const ProfileIniSection ini(DriverIniPath(folder.UiModule()));
  for (const auto& [key, value] : fixtures::Rz240Ini()) {
    EXPECT_EQ(ini.Text(key), std::optional<std::string>(value)) << key;
  }
}

TEST_F(Win32SourcesTest, IniTellsMissingFromEmptyAndCutsLongValues) {
  // "Elsewhere" sits in another section, to show that only [DefaultSetting] is searched.
  folder.WriteText(L"VELD.INI", "[DefaultSetting]\r\nEmpty=\r\nOne=\x01\r\n"
                                "Long=0123456789012345678901234567890123456789\r\n"
                                "[Other]\r\nElsewhere=1\r\n");
  const ProfileIniSection ini(folder.IniFile());
  // A key without a value gives an empty string, while a missing key, section or file gives no
  // value at all, so callers can tell the two apart.
  EXPECT_EQ(ini.Text("Empty"), std::optional<std::string>(""));
  EXPECT_EQ(ini.Text("One"), std::optional<std::string>("\x01"));
  // The value written has 40 characters, and the first 31 come back.
  EXPECT_EQ(ini.Text("Long"), std::optional<std::string>("0123456789012345678901234567890"));
  EXPECT_FALSE(ini.Text("Elsewhere"));
  EXPECT_FALSE(ini.Text("Missing"));
  EXPECT_FALSE(ProfileIniSection(folder.Path(L"NONE.INI")).Text("paper_size"));
}

}  // namespace
}  // namespace rz::driver::win32
