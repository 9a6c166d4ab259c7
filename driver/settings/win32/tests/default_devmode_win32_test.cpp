// The default DEVMODE built through the Win32 sources equals the one built from the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "default_devmode.h"
#include "driver_data_file.h"
#include "driver_file_names.h"
#include "fixture_folder.h"
#include "profile_ini_section.h"
#include "resource_strings.h"
#include "rz240_fixture.h"

namespace rz::driver::win32 {
namespace {

// Builds the same DEVMODE by two routes from one DriverData, so a difference can only come from
// the INI source or the barcode and form names, not from the data file.
class DefaultDevModeWin32Test : public ::testing::Test {
 protected:
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load comes back as
  // null and each caller has to assert on the result.
  std::unique_ptr<DriverData> LoadData() {
    std::string error;
    auto data = LoadDriverData(folder.DataFile(), folder.DriverFile(), &error);
    EXPECT_TRUE(data) << error;
    return data;
  }
  // BuildDefaultDevMode with the INI file and resource library of the UI module's folder.
  DriverDevMode FromFiles(const DriverData& data) const {
    // Both paths derive from VELDUI.DLL, which need not exist: its first four letters give
    // VELD.INI and VELDURES.DLL.
    const ProfileIniSection ini(DriverIniPath(folder.UiModule()));
    // May be null when a test has removed the library; the build then runs without names.
    auto names = ResourceStrings::Open(ResourceLibraryPath(folder.UiModule(), folder.UiModule()));
    DriverDevMode dev;
    BuildDefaultDevMode(dev, u"RZ240", data, ini, names.get());
    return dev;
  }
  DriverDevMode FromTables(const DriverData& data,
                           const fixtures::TableIni& ini = fixtures::TableIni(fixtures::Rz240Ini())) {
    DriverDevMode dev;
    BuildDefaultDevMode(dev, u"RZ240", data, ini, &texts);
    return dev;
  }

  testing::FixtureFolder folder;
  fixtures::TableStrings texts{fixtures::Rz240Texts()};
};

TEST_F(DefaultDevModeWin32Test, EqualsTheTableBuild) {
  auto data = LoadData();
  ASSERT_TRUE(data);
  const DriverDevMode files = FromFiles(*data);
  const DriverDevMode tables = FromTables(*data);
  // Compares every byte, including those behind a name's terminator, so matching visible fields
  // are not enough.
  EXPECT_EQ(std::memcmp(&files, &tables, sizeof(files)), 0);

  // Fixed values as well, since two builds that are wrong in the same way would still compare
  // equal.
  EXPECT_EQ(files.pub.dmPaperSize, fixtures::kPaper80);
  EXPECT_EQ(files.pub.dmPaperWidth, 800);
  EXPECT_EQ(std::u16string(files.pub.dmFormName), u"80 x 297 mm");
  EXPECT_EQ(files.pub.dmDriverExtra, kPrivateSize);
  EXPECT_EQ(files.priv.Signature, kPrivateMark);
  EXPECT_EQ(files.priv.PaperCut_StartDoc, 0);
  EXPECT_EQ(files.priv.PaperCut_EndPage, 2);
  EXPECT_EQ(files.priv.MaxPaperwidth, 830);
  EXPECT_NE(files.priv.OptionFlags & options::kLogoPosition, 0u);
  EXPECT_EQ(std::u16string(files.priv.BarcodeFonts[0].name), u"QR Code");
  EXPECT_EQ(std::u16string(files.priv.BarcodeFonts[6].name), u"CODE39");
}

TEST_F(DefaultDevModeWin32Test, DataFileNamesComeFromTheResourceLibrary) {
  auto data = LoadData();
  ASSERT_TRUE(data);
  // Fatal, because the next line indexes the fourth paper.
  ASSERT_EQ(data->Items(feature::kPapers).size(), 4u);
  EXPECT_EQ(data->Items(feature::kPapers)[3].Name(), u"80 x 100 mm label");
  EXPECT_EQ(data->Items(feature::kBuzzerPatterns)[3].Name(), u"Drawer port");
}

TEST_F(DefaultDevModeWin32Test, DataFileNeedsItsResourceLibraryAndItsMarks) {
  folder.Remove(L"VELDURES.DLL");
  std::string error;
  EXPECT_FALSE(LoadDriverData(folder.DataFile(), folder.DriverFile(), &error));
  EXPECT_EQ(error, "resource library missing");

  // A second folder with its library in place, so that the failures below come from the data file
  // alone.
  testing::FixtureFolder other;
  auto bytes = fixtures::Rz240DataFile();
  // Flipping all bits changes the byte whatever its value was.
  bytes.back() ^= 0xFF;  // last mark broken
  other.WriteText(L"VELD.DAT", std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(LoadDriverData(other.DataFile(), other.DriverFile()));
  EXPECT_FALSE(LoadDriverData(other.Path(L"NONE.DAT"), other.DriverFile()));
  // An empty file is turned away by the size check, before any mapping.
  other.WriteText(L"VELD.DAT", "");
  EXPECT_FALSE(LoadDriverData(other.DataFile(), other.DriverFile()));
}

TEST_F(DefaultDevModeWin32Test, WithoutResourceLibraryTheBarcodeRecordsStayEmpty) {
  auto data = LoadData();
  ASSERT_TRUE(data);
  // Removed after loading, because LoadDriverData itself fails without the library. It has already
  // freed the module by now, so the file can be deleted.
  folder.Remove(L"VELDURES.DLL");
  const DriverDevMode files = FromFiles(*data);
  for (const auto& record : files.priv.BarcodeFonts) EXPECT_EQ(record.name[0], u'\0');
  // The paper id comes from the data file and INI, so it survives the loss of the names.
  EXPECT_EQ(files.pub.dmPaperSize, fixtures::kPaper80);
}

// INI contents and the fields they give; a missing file or key takes the documented default.
struct IniCase {
  // Also becomes the suffix of the test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* ini;  // nullptr: no INI file at all
  // The cut fields hold 0 for Off, 1 for Partial and 2 for Full.
  int16_t paperSize, paperWidth, ttOption, cutStart, cutPage, cutEnd;
  int32_t maxPaperWidth;
  bool logoPosition;
};
// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniDefaults : public DefaultDevModeWin32Test, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniDefaults, Fields) {
  const IniCase& c = GetParam();
  auto data = LoadData();
  ASSERT_TRUE(data);
  if (c.ini) {
    // Replaces the packaged INI completely, so keys absent from the case's text are really
    // missing.
    folder.WriteText(L"VELD.INI", c.ini);
  } else {
    folder.Remove(L"VELD.INI");
  }
  const DriverDevMode dev = FromFiles(*data);
  EXPECT_EQ(dev.pub.dmPaperSize, c.paperSize);
  EXPECT_EQ(dev.pub.dmPaperWidth, c.paperWidth);
  EXPECT_EQ(dev.pub.dmTTOption, c.ttOption);
  EXPECT_EQ(dev.priv.PaperCut_StartDoc, c.cutStart);
  EXPECT_EQ(dev.priv.PaperCut_EndPage, c.cutPage);
  EXPECT_EQ(dev.priv.PaperCut_EndDoc, c.cutEnd);
  EXPECT_EQ(dev.priv.MaxPaperwidth, c.maxPaperWidth);
  EXPECT_EQ((dev.priv.OptionFlags & options::kLogoPosition) != 0, c.logoPosition);
}

// The first three rows expect the same fields, as a missing file, key or section all lead to the
// defaults. Rejected values do too: a width of 900 gives 830, and "Half" gives 2 for the end of a
// page, not 0. Words are case-sensitive: "Full" gives 2 at document start, while "full" gives the
// default 0.
INSTANTIATE_TEST_SUITE_P(
    Win32, IniDefaults,
    ::testing::Values(
        IniCase{"NoFile", nullptr, 641, 800, 3, 0, 2, 2, 830, true},
        IniCase{"NoKeys", "[DefaultSetting]\r\n", 641, 800, 3, 0, 2, 2, 830, true},
        IniCase{"OtherSection", "[Other]\r\npaper_size=642\r\n", 641, 800, 3, 0, 2, 2, 830, true},
        IniCase{"Values",
                "[DefaultSetting]\r\npaper_size=642\r\nTTOption=1\r\nPaperCut_StartDoc=Full\r\n"
                "PaperCut_EndPage=Partial\r\nPaperCut_EndDoc=Off\r\nMaxPaperwidth=580\r\n"
                "LogoPosition=Off\r\n",
                642, 580, 1, 2, 1, 0, 580, false},
        IniCase{"OutOfRangeAndUnknownWords",
                "[DefaultSetting]\r\nMaxPaperwidth=900\r\nPaperCut_StartDoc=full\r\n"
                "PaperCut_EndPage=Half\r\nPaperCut_EndDoc=\r\n",
                641, 800, 3, 0, 2, 2, 830, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::driver::win32
