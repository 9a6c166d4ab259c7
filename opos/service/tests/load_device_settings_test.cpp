/*
 * Checks how a device entry becomes printer settings and the first property values. A fake entry
 * holds two sets of values, one for the machine key and one for the user key; Load sets the
 * interface, then fills the settings from them and returns the reading with the derived
 * properties. The interface decides the defaults and which key the port comes from. The settings
 * object lives through a whole test, so values from an earlier Load can affect a later one. The
 * choice of line characters is tested separately, without an entry.
 */
#include "opos/service/load_device_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device_entry.h"

namespace rz::opos {
namespace {

using testing::FakeDeviceEntry;

const std::string kKey = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\RZ240USBPRT";

class DeviceSettingsTest : public ::testing::Test {
 protected:
  // The interface is an input that must be in the settings before the load, because defaults and
  // the source of the port depend on it. The other settings are left as the previous load left
  // them.
  DeviceEntryReading Load(PortInterface portInterface, std::string_view deviceName = "RZ240USBPRT") {
    settings.portInterface = portInterface;
    return LoadDeviceSettings(settings, entry, kKey, deviceName);
  }

  FakeDeviceEntry entry;
  CPrinterSettings settings;
};

// With no value in either key, each setting must still get its default; a changed default shows up
// here first.
TEST_F(DeviceSettingsTest, EmptyEntryGivesEveryDefault) {
  const DeviceEntryReading reading = Load(PortInterface::Usb);
  EXPECT_TRUE(reading.portMatchesInterface);
  EXPECT_EQ(settings.deviceKeyPath, kKey);
  // The user key has the same path text as the machine key; the two differ only in where the path
  // is looked up.
  EXPECT_EQ(settings.userKeyPath, kKey);
  EXPECT_EQ(settings.port, "USB");
  EXPECT_EQ(settings.protocol, "115200,N,8,1,x");
  EXPECT_EQ(settings.sendTimeout, "10000");
  EXPECT_EQ(settings.resetTimeout, "5000");
  EXPECT_FALSE(settings.invertDrawerStatus);
  EXPECT_EQ(settings.drawerOnTimer, 20);
  EXPECT_EQ(settings.drawerOffTimer, 80);
  EXPECT_FALSE(settings.drawerEvent);
  EXPECT_EQ(settings.smoothing, "1");
  EXPECT_EQ(settings.recLineChars, 48);
  EXPECT_EQ(settings.languageSpec, "0");
  EXPECT_EQ(settings.funcLanguageSpec, "D");
  EXPECT_EQ(settings.lineCharacters, "48");
  EXPECT_EQ(settings.capRec2Color, "T");
  EXPECT_FALSE(settings.blackMark);
  EXPECT_FALSE(settings.dataCompress);
  EXPECT_EQ(settings.errorRecoveryMode, "1");
  EXPECT_FALSE(settings.errorRecoveryOff);
  EXPECT_EQ(settings.apartment, 0);
  EXPECT_FALSE(settings.comResponse);
  EXPECT_TRUE(settings.pneSense);
  EXPECT_EQ(settings.id, "");
  EXPECT_EQ(settings.powerOnNotify, "1");
  EXPECT_EQ(settings.processId, "S");
  EXPECT_EQ(settings.cuterMode, "F");
  EXPECT_EQ(settings.blackMarkEnabled, "F");
  EXPECT_EQ(settings.bmFeedCut, "E");
  EXPECT_EQ(settings.batchPrint, "D");
  EXPECT_EQ(settings.printLevel, "100");
  EXPECT_EQ(settings.printSpeed, "9");
  EXPECT_EQ(settings.powerSave, "S");
  EXPECT_EQ(settings.blackLevel, "100");
  EXPECT_EQ(settings.printerSerialNo, "");
  EXPECT_EQ(settings.extensionFont, "0");
  EXPECT_EQ(settings.ankCharsSpacing, "0");
  EXPECT_EQ(settings.func2DBarcode, "0");
  EXPECT_EQ(settings.bmCheckAtPowerOn, "E");
  EXPECT_EQ(settings.paperWidth, 640);
  EXPECT_EQ(settings.leftMargin, 0);
  EXPECT_EQ(settings.paperType, 48);
  EXPECT_EQ(settings.rollPaperUnit, "0");
  EXPECT_EQ(settings.rollPaperUnitPE, "0");
  EXPECT_EQ(settings.errorAlert, "N");
  EXPECT_EQ(settings.buzzerInterval, "2");
  EXPECT_EQ(settings.buzzerRepetition, "3");
  EXPECT_EQ(settings.cutAtCoverClose, "D");
  EXPECT_EQ(settings.pneLength, "S");
  EXPECT_EQ(settings.dependCutCommand, "F");
  EXPECT_EQ(settings.autoLogoPrint, "D");
  EXPECT_EQ(settings.vedadAutoLogo, "11.5");

  // The properties are derived from the settings above: line characters "48" bring the list
  // "48,57,72" and a width of 576, the "T" of capRec2Color becomes 1, and the near-end sensor is 1
  // because pneSense is on.
  const EntryProperties& p = reading.properties;
  EXPECT_EQ(p.recLineChars, 48);
  EXPECT_EQ(p.recLineCharsList, "48,57,72");
  EXPECT_EQ(p.recLineHeight, 24);
  EXPECT_EQ(p.recLineSpacing, 30);
  EXPECT_EQ(p.capRec2Color, 1);
  EXPECT_EQ(p.recLineWidth, 576);
  EXPECT_EQ(p.characterSetList,
            "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597");
  EXPECT_EQ(p.characterSet, 998);
  EXPECT_EQ(p.capRecNearendSensor, 1);
}

struct PortCase {
  PortInterface portInterface;
  std::string expectedPort;
  std::string sendTimeout;
  std::string resetTimeout;
};

// Only LAN has its own timeouts, three times the usual ones: 30000 against 10000 for sending, and
// 15000 against 5000 for a reset.
TEST_F(DeviceSettingsTest, DefaultsDependOnTheInterface) {
  const std::vector<PortCase> cases = {
      {PortInterface::Parallel, "LPT1", "10000", "5000"},
      {PortInterface::Serial, "COM1", "10000", "5000"},
      {PortInterface::Usb, "USB", "10000", "5000"},
      {PortInterface::Lan, std::string(kDefaultLanAddress), "30000", "15000"},
  };
  for (const PortCase& c : cases) {
    // Start afresh for each row, since a LAN load can keep a port that is already in the settings.
    settings = CPrinterSettings{};
    EXPECT_TRUE(Load(c.portInterface).portMatchesInterface);
    EXPECT_EQ(settings.port, c.expectedPort);
    EXPECT_EQ(settings.sendTimeout, c.sendTimeout);
    EXPECT_EQ(settings.resetTimeout, c.resetTimeout);
    EXPECT_EQ(settings.portInterface, c.portInterface);
  }
}

// Both keys hold a Port, so the result shows which one was read: the machine key for serial, the
// user key for USB. LAN reads IPAddress instead.
TEST_F(DeviceSettingsTest, PortComesFromTheInterfacesSource) {
  entry.machine = {{"Port", "COM7"}, {"IPAddress", "10.0.0.9"}};
  entry.user = {{"Port", "USB001"}};
  Load(PortInterface::Serial);
  EXPECT_EQ(settings.port, "COM7");
  Load(PortInterface::Usb);
  EXPECT_EQ(settings.port, "USB001");
  // The port left by the USB load has to go, or the LAN load would have an address already and not
  // read the entry.
  settings.port.clear();
  Load(PortInterface::Lan);
  EXPECT_EQ(settings.port, "10.0.0.9");
  entry.machine["IPAddress"] = "10.0.0.10";
  Load(PortInterface::Lan);
  EXPECT_EQ(settings.port, "10.0.0.9") << "a LAN address read before is kept";
}

// A port that contradicts the interface would leave two interface flags set (or none):
// the reading reports it and keeps the interface.
TEST_F(DeviceSettingsTest, PortContradictingTheInterfaceIsReported) {
  struct Case {
    PortInterface portInterface;
    std::string port;
    bool matches;
  };
  const std::vector<Case> cases = {
      {PortInterface::Parallel, "LPT2", true}, {PortInterface::Parallel, "COM3", false},
      {PortInterface::Serial, "COM3", true},   {PortInterface::Serial, "LPT1", false},
      {PortInterface::Usb, "LPT1", false},     {PortInterface::Parallel, "LP", false},
  };
  for (const Case& c : cases) {
    settings = CPrinterSettings{};
    // The same port goes into both keys because USB reads it from the user key and the other
    // interfaces from the machine key.
    entry.machine = {{"Port", c.port}};
    entry.user = {{"Port", c.port}};
    // The prefix has to fit the interface: "COM3" is refused for parallel and "LPT1" for USB, and
    // "LP" is too short to match even parallel. A refusal is only reported; the interface the
    // caller set stays.
    EXPECT_EQ(Load(c.portInterface).portMatchesInterface, c.matches) << c.port;
    EXPECT_EQ(settings.portInterface, c.portInterface);
  }
}

// A value out of range is replaced by the default, not moved to the nearest limit: a width of 665
// gives 640, not 664. PaperType accepts separate values, so 50 falls back to 48 although 49 and 64
// are taken. Text that is not a number also gives the default.
TEST_F(DeviceSettingsTest, PaperValuesOutOfRangeTakeTheirDefaults) {
  struct Case {
    std::string name;
    std::string text;
    std::int32_t CPrinterSettings::*member;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"PaperWidth", "700", &CPrinterSettings::paperWidth, 640},
      {"PaperWidth", "100", &CPrinterSettings::paperWidth, 640},
      {"PaperWidth", "208", &CPrinterSettings::paperWidth, 208},
      {"PaperWidth", "664", &CPrinterSettings::paperWidth, 664},
      {"PaperWidth", "665", &CPrinterSettings::paperWidth, 640},
      {"LeftMargin", "5", &CPrinterSettings::leftMargin, 0},
      {"LeftMargin", "10", &CPrinterSettings::leftMargin, 10},
      {"LeftMargin", "690", &CPrinterSettings::leftMargin, 690},
      {"LeftMargin", "691", &CPrinterSettings::leftMargin, 0},
      {"PaperType", "50", &CPrinterSettings::paperType, 48},
      {"PaperType", "49", &CPrinterSettings::paperType, 49},
      {"PaperType", "64", &CPrinterSettings::paperType, 64},
      {"PaperType", "x", &CPrinterSettings::paperType, 48},
  };
  for (const Case& c : cases) {
    // The whole map is replaced, so a row sees only its own value. The settings are not reset, so
    // a default after an accepted value, such as margin 0 after 690, shows that the load writes it
    // afresh.
    entry.machine = {{c.name, c.text}};
    Load(PortInterface::Serial);
    EXPECT_EQ(settings.*c.member, c.expected) << c.name << " " << c.text;
  }
}

// The flags do not share one comparison. "True" turns DrawerEvent on and "Tx" turns blackMark on,
// so longer texts pass there, while DataCompress refuses "True".
TEST_F(DeviceSettingsTest, FlagsCompareAsDocumented) {
  entry.machine = {{"InvertDrawerStatus", "1"}, {"DrawerEvent", "True"}, {"BlackMarkEnabled", "Tx"},
                   {"DataCompress", "True"},    {"ComResponse", "Hw"},   {"PNESense", "Disable"},
                   {"CapRec2Color", "F"}};
  const DeviceEntryReading reading = Load(PortInterface::Serial);
  EXPECT_TRUE(settings.invertDrawerStatus);
  EXPECT_TRUE(settings.drawerEvent);
  EXPECT_TRUE(settings.blackMark);
  // The one value feeds two settings: the flag and the unchanged text, which keeps its extra
  // letter.
  EXPECT_EQ(settings.blackMarkEnabled, "Tx");
  EXPECT_FALSE(settings.dataCompress) << "only the whole text \"T\" sets DataCompress";
  EXPECT_TRUE(settings.comResponse);
  EXPECT_FALSE(settings.pneSense);
  // Follows from "Disable" in PNESense, which clears both the setting and the property reported
  // for the near-end sensor.
  EXPECT_EQ(reading.properties.capRecNearendSensor, 0);
  EXPECT_EQ(reading.properties.capRec2Color, 0);
}

// The flag has the opposite sense to the text: "0" sets errorRecoveryOff, while "1" and a missing
// value leave recovery on. Both come from one value and must not drift apart.
TEST_F(DeviceSettingsTest, ErrorRecoveryModeFlagAndTextAgree) {
  struct Case {
    std::optional<std::string> value;
    bool recoveryOff;
    std::string text;
  };
  const std::vector<Case> cases = {{std::nullopt, false, "1"}, {"1", false, "1"}, {"0", true, "0"}};
  for (const Case& c : cases) {
    entry.machine.clear();
    if (c.value) entry.machine["ErrorRecoveryMode"] = *c.value;
    Load(PortInterface::Serial);
    EXPECT_EQ(settings.errorRecoveryOff, c.recoveryOff) << c.value.value_or("(missing)");
    EXPECT_EQ(settings.errorRecoveryMode, c.text);
  }
}

// The machine key is empty here, so the number can only have come from the user key.
TEST_F(DeviceSettingsTest, UserKeyGivesTheSerialNumber) {
  entry.user = {{"PrinterSerialNo", "A1B2"}};
  Load(PortInterface::Serial);
  EXPECT_EQ(settings.printerSerialNo, "A1B2");
}

// `listAfter` is needed because the call may rewrite the list as well as return the line
// characters.
struct LineCharsCase {
  std::string list;
  std::string funcLanguageSpec;
  std::string languageSpec;
  std::string deviceName;
  std::string characters;
  std::string listAfter;
};

// A list that suits the language and model is kept, and its first entry is returned. Otherwise the
// result is "48" and the list is replaced by "48,57,72", so the two still belong together. "42,51"
// is kept for the KM66D name but replaced for RZ240, and "53,64,80" is kept with "D" but replaced
// with "S".
TEST(LineCharactersTest, ChosenFromTheListByLanguageAndModel) {
  const std::vector<LineCharsCase> cases = {
      {"53,64,80", "D", "1", "RZ240USBPRT", "53", "53,64,80"},
      {"53,64,80", "S", "1", "RZ240USBPRT", "48", "48,57,72"},
      {"53,64", "S", "1", "RZ240USBPRT", "53", "53,64"},
      {"32,38,48", "S", "0", "RZ240USBPRT", "32", "32,38,48"},
      {"42,51", "D", "0", "RZ240USBPRT", "48", "48,57,72"},
      {"42,51", "D", "0", "KM66DUSBPRT", "42", "42,51"},
      {"40", "S", "1", "VO66RUZA_X", "40", "40"},
      {"", "D", "0", "RZ240USBPRT", "48", "48,57,72"},
  };
  for (const LineCharsCase& c : cases) {
    // A copy, since the call changes the list in place and the table is constant.
    std::string list = c.list;
    EXPECT_EQ(ChooseLineCharacters(list, c.funcLanguageSpec, c.languageSpec, c.deviceName), c.characters)
        << c.list << " " << c.deviceName;
    EXPECT_EQ(list, c.listAfter);
  }
}

}  // namespace
}  // namespace rz::opos
