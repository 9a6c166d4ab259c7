/*
 * Checks loading and saving of the utility's INI file against an in-memory file store. Tests put
 * raw keys into the store, load them into a UtilityIni and compare the fields, or save a selection
 * and read the raw keys back. Several cases feed missing, unknown or excessive values, since
 * loading answers these with a default and not with an error.
 */
#include <gtest/gtest.h>

#include "ini_value.h"
#include "memory_profile_files.h"
#include "utility_ini.h"

namespace rz::utility {
namespace {

const std::u16string kPath = u"C:\\Utility\\Zenqutys.ini";

class UtilityIniTest : public ::testing::Test {
 protected:
  // A first Put also makes the file exist, so LoadUtilityIni then skips creating it and writing
  // defaults.
  void Put(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    files.Put(kPath, section, key, value);
  }
  testing::MemoryProfileFiles files;
};

TEST_F(UtilityIniTest, AMissingFileIsCreatedWithItsStartAndDefaultsAndReadsAsNoPort) {
  const UtilityIni ini = LoadUtilityIni(files, kPath);
  // The expected start is the UTF-16 little-endian mark FF FE followed by "[SPEC]" and a line end,
  // two bytes per character.
  const std::vector<uint8_t> start{0xFF, 0xFE, '[', 0, 'S', 0, 'P', 0, 'E', 0, 'C', 0, ']', 0, '\r', 0, '\n', 0};
  EXPECT_EQ(files.created.at(kPath), start);
  EXPECT_EQ(*files.Read(kPath, u"SPEC", u"SPECKEY", 261), u"OVERSEA");
  EXPECT_EQ(*files.Read(kPath, u"WINDRV", u"DRV_NO", 261), u"RZ240 Raster");
  // No language is among the defaults, so a new file leaves the choice open.
  EXPECT_FALSE(files.Read(kPath, u"COUNTRY", u"LANGUAGE", 261));
  // The default PORTNAME is the word None, which matches no port kind and therefore loads as
  // PortKind::None.
  EXPECT_EQ(ini.portKind, PortKind::None);
  EXPECT_EQ(ini.region, SalesRegion::Oversea);
  EXPECT_TRUE(ini.overseas);
  EXPECT_EQ(ini.driverNames, std::vector<std::u16string>{u"RZ240 Raster"});
  EXPECT_EQ(ini.serial, ParseComModeString(u"115200,n,8,1,p"));
  EXPECT_TRUE(ini.statusCheck);
  EXPECT_FALSE(ini.errorAuto);
}

TEST_F(UtilityIniTest, ValuesAreTrimmedAndComparedIgnoringAsciiCase) {
  Put(u"SPEC", u"SPECKEY", u"japan");
  Put(u"PORT", u"PORTNAME", u"lan");
  // The semicolon starts a comment that is trimmed off, leaving COM2, which is index 1.
  Put(u"COMPORT", u"COM_NO", u"COM2 ;the second port");
  Put(u"COMPORT", u"PROTCOL", u"xon/xoff");
  // LPT9 is not a known port, so the index falls back to 0.
  Put(u"LPTPORT", u"LPT_NO", u"LPT9");
  Put(u"LANGUAGESPEC", u"SPEC", u"TraditionalChinese");
  Put(u"ERRAUTO", u"MODE", u"on");
  Put(u"STATUSCHECK", u"MODE", u"Off");
  Put(u"BUZZER", u"MODE", u"OFF");
  Put(u"PRINTERTEST", u"MODE", u"ON");
  // Line settings come from the Ports section of a different file, under the port name with a
  // colon. The entry is found because COM_NO resolved to COM2.
  files.Put(kWinIni, u"Ports", u"COM2:", u"9600,E,8,1,p");
  const UtilityIni ini = LoadUtilityIni(files, kPath);
  EXPECT_EQ(ini.region, SalesRegion::Japan);
  EXPECT_FALSE(ini.overseas);
  EXPECT_EQ(ini.portKind, PortKind::Lan);
  EXPECT_EQ(ini.comIndex, 1);
  EXPECT_TRUE(ini.xonXoff);
  EXPECT_EQ(ini.lptIndex, 0);
  EXPECT_EQ(ini.chineseVariant, 1);
  EXPECT_TRUE(ini.chineseLanguage);
  EXPECT_EQ(ini.serial.formatIndex, 2);
  EXPECT_EQ(ini.serial.baudIndex, 2);
  EXPECT_TRUE(ini.errorAuto);
  EXPECT_FALSE(ini.statusCheck);
  EXPECT_FALSE(ini.buzzer);
  EXPECT_TRUE(ini.printerTest);
  // Nothing was created, as the Put calls had already made the file exist.
  EXPECT_TRUE(files.created.empty());
}

// The two lists treat a gap differently. Printer 2 has no IP address, which ends the LAN list
// after one entry even though printer 3 is complete. A driver name that is missing keeps its place
// as kMissingValue.
TEST_F(UtilityIniTest, ListsEndAtTheirFirstGapAndKeepTheirBounds) {
  Put(u"IPADDRESSLIST", u"CNT", u"3");
  Put(u"IPADDRESSLIST", u"IP_ADDRESS001", u"192.0.2.7");
  Put(u"IPADDRESSLIST", u"MACADDRESS001", u"00:11:22:33:44:55");
  Put(u"IPADDRESSLIST", u"MACADDRESS002", u"00:11:22:33:44:56");
  Put(u"IPADDRESSLIST", u"IP_ADDRESS003", u"192.0.2.9");
  Put(u"IPADDRESSLIST", u"MACADDRESS003", u"00:11:22:33:44:57");
  Put(u"WINDRV", u"CNT", u"2");
  Put(u"WINDRV", u"NAME01", u"Other Raster");
  const UtilityIni ini = LoadUtilityIni(files, kPath);
  ASSERT_EQ(ini.lanPrinters.size(), 1u);
  EXPECT_EQ(ini.lanPrinters[0].address, u"192.0.2.7");
  EXPECT_EQ(ini.driverNames, (std::vector<std::u16string>{u"Other Raster", kMissingValue}));

  // An empty driver name, unlike a missing one, discards the whole list, including the valid first
  // name, and the model's own driver takes its place.
  Put(u"WINDRV", u"NAME02", u"");
  Put(u"IPADDRESSLIST", u"CNT", u"99999");
  EXPECT_EQ(LoadUtilityIni(files, kPath).driverNames, std::vector<std::u16string>{u"RZ240 Raster"});
}

// The old count is 3 and the new list has one printer, so entry 1 is overwritten and entries 2 and
// 3 must disappear, both address and MAC.
TEST_F(UtilityIniTest, SaveWritesTheSelectionAndDeletesEntriesBeyondTheNewCount) {
  Put(u"IPADDRESSLIST", u"CNT", u"3");
  for (const char16_t* n : {u"001", u"002", u"003"}) {
    Put(u"IPADDRESSLIST", std::u16string(u"IP_ADDRESS") + n, u"x");
    Put(u"IPADDRESSLIST", std::u16string(u"MACADDRESS") + n, u"y");
  }
  UtilityIniSave save;
  save.languageName = u"English";
  save.portKind = PortKind::Usb;
  save.comIndex = 2;
  save.usbDisplayText = u"USB(Serial No:ZZ000001)";
  save.lanPrinters = {{u"192.0.2.7", u"00:11", u""}};
  save.noneText = u"None";
  SaveUtilityIni(files, kPath, save);
  auto read = [&](const char16_t* section, const char16_t* key) {
    // The marker makes a deleted key comparable as text and tells it apart from a key with an
    // empty value.
    return files.Read(kPath, section, key, 261).value_or(u"<missing>");
  };
  EXPECT_EQ(read(u"PORT", u"PORTNAME"), u"USB");
  EXPECT_EQ(read(u"COMPORT", u"COM_NO"), u"COM3");
  EXPECT_EQ(read(u"USBPORT", u"USB_NO"), u"USB(Serial No:ZZ000001)");
  // No Windows printer was set in the save data, so noneText is written in its place.
  EXPECT_EQ(read(u"WINPORT", u"WIN_NO"), u"None");
  EXPECT_EQ(read(u"SPEC", u"SPECKEY"), u"OVERSEA");
  EXPECT_EQ(read(u"COUNTRY", u"LANGUAGE"), u"English");
  EXPECT_EQ(read(u"IPADDRESSLIST", u"CNT"), u"1");
  EXPECT_EQ(read(u"IPADDRESSLIST", u"IP_ADDRESS001"), u"192.0.2.7");
  EXPECT_EQ(read(u"IPADDRESSLIST", u"IP_ADDRESS002"), u"<missing>");
  EXPECT_EQ(read(u"IPADDRESSLIST", u"MACADDRESS003"), u"<missing>");
  // Loading the file again shows that the saved port name maps back to the same kind.
  EXPECT_EQ(LoadUtilityIni(files, kPath).portKind, PortKind::Usb);
}

}  // namespace
}  // namespace rz::utility
