// CPOSPrinter in this process: descriptions, configuration from the registry, the method
// frame and its log lines. The test program carries the library's string resources.
#include "opos/service/c_pos_printer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "device_entry_key.h"
#include "win32/module_path.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

using testing::DeviceEntryKey;
using testing::SplitLines;
using testing::TempFolder;
using testing::WithoutTimestamp;

// Checks what a CPOSPrinter takes from its resources, from oposdef.ini and from a device entry in
// the registry, and what it writes to its log. No printer is involved: OpenService gets a null
// control object and fails, but it has read the entry by then, so settings, properties and logging
// are in force for the checks. The log tests put their folder and level into the entry, call a
// method and compare the lines without timestamps. Log files are named after the day of the month,
// which is why the helpers need today's date.
int Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wDay;
}

// The log file a device entry with LogFolder = folder and LogFileName "POS" writes today.
std::string LogFileName(const DeviceEntryKey& key) {
  // Two digits with a leading zero, so on the 5th the name ends in "POS.log05".
  char day[8];
  snprintf(day, sizeof day, "%02d", Today());
  return key.DeviceName() + "POS.log" + day;
}

std::vector<std::string> LogLines(const TempFolder& folder, const DeviceEntryKey& key) {
  std::vector<std::string> lines;
  // Timestamps differ from run to run; with them removed, lines can be compared as whole strings.
  for (const std::string& line : SplitLines(folder.Read(LogFileName(key)))) lines.push_back(WithoutTimestamp(line));
  return lines;
}

// One test for both cases, so that no other test runs while oposdef.ini lies beside the program.
TEST(DescriptionsTest, ResourceTextsThenOposdefIniCutToItsLength) {
  {
    // The inner scope ends this printer before the ini file exists, so it shows the resource texts
    // alone.
    CPOSPrinter printer;
    EXPECT_EQ(printer.Properties().ServiceObjectDescription, "Oberal Quenzel RZ POS Printer Service Object");
    EXPECT_EQ(printer.Properties().ServiceObjectVersion, 1013001);
    // rfind with start 0 tests for a prefix; whatever follows it in the description is left open.
    EXPECT_EQ(printer.Properties().DeviceDescription.rfind("RZ 1 Station Thermal POSPrinter", 0), 0u);
    EXPECT_EQ(printer.Properties().DeviceName, "RZ 1 Station Thermal POSPrinter");
  }
  const std::string ini = win32::FileBesideThisModuleAnsi("oposdef.ini");
  // DeviceDescription stands under another section on purpose: it must not reach the printer. The
  // name of 100 characters is there to be cut to 79.
  std::ofstream(ini) << "[Printer SO]\r\nServiceObjectVersion=1014002\r\nDeviceName=" << std::string(100, 'N')
                     << "\r\n[Drawer SO]\r\nDeviceDescription=not ours\r\n";
  CPOSPrinter printer;
  // The file can go at once because the constructor has already read it, and no other printer
  // should find it.
  DeleteFileA(ini.c_str());
  EXPECT_EQ(printer.Properties().ServiceObjectVersion, 1014002);
  EXPECT_EQ(printer.Properties().DeviceName, std::string(79, 'N'));
  EXPECT_EQ(printer.Properties().ServiceObjectDescription, "Oberal Quenzel RZ POS Printer Service Object");
  EXPECT_EQ(printer.Properties().DeviceDescription.rfind("RZ 1 Station Thermal POSPrinter", 0), 0u);
}

TEST(OpenServiceTest, UnknownDeviceAnswersNoExist) {
  CPOSPrinter printer;
  EXPECT_EQ(printer.OpenService("POSPrinter", "NoSuchDevicePRT", nullptr), OPOS_E_NOEXIST);
  // ResultCode has the general reason and the open result the precise one: the name is not in the
  // registry.
  EXPECT_EQ(printer.GetOpenResult(), OPOS_OR_REGBADNAME);
  EXPECT_EQ(printer.Properties().ResultCode, OPOS_E_NOEXIST);
}

TEST(OpenServiceTest, EmptyDeviceEntryGivesTheDefaults) {
  DeviceEntryKey key("RZ240USB", {});
  CPOSPrinter printer;
  // The value from construction; opening the empty entry replaces it with 998, as checked below.
  EXPECT_EQ(printer.Properties().CharacterSet, 932);
  // Without a control object opening fails at its callbacks; the entry has been read by then.
  EXPECT_EQ(printer.OpenService("POSPrinter", key.DeviceName(), nullptr), OPOS_E_NOSERVICE);
  EXPECT_EQ(printer.GetOpenResult(), OPOS_OR_BADIF);
  const CPrinterSettings& settings = printer.Settings();
  EXPECT_TRUE(settings.IsUsb());
  EXPECT_EQ(settings.port, "USB");
  EXPECT_EQ(settings.deviceKeyPath, key.KeyPath());
  EXPECT_EQ(settings.sendTimeout, "10000");
  EXPECT_EQ(settings.paperWidth, 640);
  EXPECT_EQ(settings.errorRecoveryMode, "1");
  EXPECT_FALSE(settings.errorRecoveryOff);
  EXPECT_EQ(printer.Properties().CharacterSet, 998);
  EXPECT_EQ(printer.Properties().RecLineSpacing, 30);
  EXPECT_EQ(printer.GetModelFeatureFlags(), 0);
}

TEST(OpenServiceTest, DeviceEntryValuesReachSettingsAndProperties) {
  // Mixes values that are taken as they stand with ones that are not: a paper width of 700 ends up
  // as 640, the same as with an empty entry, and the list "42,51" supplies its first number as the
  // line's characters.
  DeviceEntryKey key("KM66DUSB", {{"PaperWidth", "700"},
                                  {"LeftMargin", "20"},
                                  {"RecLineCharsList", "42,51"},
                                  {"DefaultCodePage", "932"},
                                  {"Protocol", std::string(300, '9')},  // too long to read: the default
                                  {"PNESense", "D"}});
  // Written before OpenService, which is when the entry is read; without it a USB entry gets the
  // plain port "USB".
  win32::WriteStringValue(HKEY_CURRENT_USER, key.KeyPath(), "Port", "USB002");
  CPOSPrinter printer;
  printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
  const CPrinterSettings& settings = printer.Settings();
  EXPECT_EQ(settings.port, "USB002");
  EXPECT_EQ(settings.paperWidth, 640);
  EXPECT_EQ(settings.leftMargin, 20);
  EXPECT_EQ(settings.lineCharacters, "42");
  EXPECT_EQ(settings.protocol, "115200,N,8,1,x");
  EXPECT_EQ(printer.Properties().CharacterSet, 932);
  EXPECT_EQ(printer.Properties().RecLineCharsList, "42,51");
  EXPECT_EQ(printer.Properties().CapRecNearendSensor, 0);
  EXPECT_EQ(printer.GetModelFeatureFlags(), 15);
}

class LoggedDeviceTest : public ::testing::Test {
 protected:
  // LogLevel must stay the last pair, because the level test removes it with pop_back.
  std::vector<std::pair<std::string, std::string>> LogValues(const std::string& level) {
    return {{"LogFolder", folder.Path()}, {"LogFileName", "POS"}, {"LogLevel", level}};
  }
  TempFolder folder{"rz_so_log"};
};

TEST_F(LoggedDeviceTest, MethodBeforeClaimWritesEnterAndTwoErrorLines) {
  DeviceEntryKey key("RZ240USB", LogValues("0"));
  CPOSPrinter printer;
  printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
  // Opening has logged lines of its own, so the comparison starts after them.
  const std::size_t before = LogLines(folder, key).size();
  EXPECT_EQ(printer.PrintNormal(2, "Hello\r\n"), OPOS_E_NOTCLAIMED);
  EXPECT_EQ(printer.Properties().ResultCode, OPOS_E_NOTCLAIMED);
  EXPECT_EQ(printer.BeginInsertion(100), OPOS_E_NOTCLAIMED);
  const std::vector<std::string> lines = LogLines(folder, key);
  // Each refused call writes four lines: its name, its parameters, the result code and the name
  // again. Two calls make 8.
  ASSERT_EQ(lines.size(), before + 8);
  // The line end in the printed data shows up as two dots, so one call can't break its log entry
  // over several lines.
  const std::vector<std::string> expected = {
      "Inf:Default:Enter   : CPOSPrinter::PrintNormal",
      "Inf:Default:Enter   :   Param:   Station is 2, Data is Hello..",
      "Err:Default:Error   :   ResultCode is 103",
      "Err:Default:Error   : CPOSPrinter::PrintNormal",
      "Inf:Default:Enter   : CPOSPrinter::BeginInsertion",
      "Inf:Default:Enter   :   Param:   Timeout is 100",
      "Err:Default:Error   :   ResultCode is 103",
      "Err:Default:Error   : CPOSPrinter::BeginInsertion",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), expected);
}

TEST_F(LoggedDeviceTest, OpenServiceLogsItsEntryWithTheDeviceName) {
  DeviceEntryKey key("RZ240USB", LogValues("0"));
  CPOSPrinter printer;
  printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
  // The Enter lines are there although folder and level come from the entry that OpenService
  // itself has to read: logging begins after that. 104 is the OPOS_E_NOSERVICE caused by the null
  // control.
  const std::vector<std::string> expected = {
      "Inf:Default:Enter   : CPOSPrinter::OpenService",
      "Inf:Default:Enter   :   Param :   DeviceName is " + key.DeviceName(),
      "Err:Default:Error   :   ResultCode is 104",
      "Err:Default:Error   : CPOSPrinter::OpenService",
  };
  EXPECT_EQ(LogLines(folder, key), expected);
}

TEST_F(LoggedDeviceTest, PortThatContradictsTheInterfaceIsRefused) {
  auto values = LogValues("1");
  values.emplace_back("Port", "LPT1");
  DeviceEntryKey key("RZ240SER", values);
  CPOSPrinter printer;
  // The null control would give OPOS_E_NOSERVICE; this code shows that the port is checked before
  // the control is used.
  EXPECT_EQ(printer.OpenService("POSPrinter", key.DeviceName(), nullptr), OPOS_E_FAILURE);
  EXPECT_EQ(printer.GetOpenResult(), OPOS_ORS_CONFIG);
  EXPECT_TRUE(printer.Settings().IsSerial());
  // Level 1 drops the Enter lines, so the error lines are all that is left.
  const std::vector<std::string> expected = {
      "Err:Default:Error   :   Port LPT1 does not match the interface of " + key.DeviceName(),
      "Err:Default:Error   :   ResultCode is 111",
      "Err:Default:Error   : CPOSPrinter::OpenService",
  };
  EXPECT_EQ(LogLines(folder, key), expected);
}

TEST_F(LoggedDeviceTest, LogLevelFiltersAndMissingLevelSwitchesOff) {
  struct Case {
    std::optional<std::string> level;
    std::size_t lines;
  };
  // A refused Claim has two Enter lines and two Error lines: level 0 keeps all 4, levels 1 and 2
  // keep the 2 errors, and -1 or no level keeps none.
  for (const Case& c : {Case{"0", 4}, Case{"1", 2}, Case{"2", 2}, Case{"-1", 0}, Case{std::nullopt, 0}}) {
    auto values = LogValues("0");
    values.pop_back();
    if (c.level) values.emplace_back("LogLevel", *c.level);
    DeviceEntryKey key("RZ240USB", values);
    CPOSPrinter printer;
    printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
    // Removes what opening wrote, so the count covers Claim alone.
    DeleteFileA((folder.Path() + LogFileName(key)).c_str());
    printer.Claim(0);
    EXPECT_EQ(LogLines(folder, key).size(), c.lines) << c.level.value_or("(missing)");
  }
}

TEST_F(LoggedDeviceTest, ClaimDeviceWrapsClaimInItsOwnEntries) {
  DeviceEntryKey key("RZ240USB", LogValues("0"));
  CPOSPrinter printer;
  printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
  DeleteFileA((folder.Path() + LogFileName(key)).c_str());
  EXPECT_EQ(printer.ClaimDevice(1000), printer.Properties().ResultCode);
  const std::vector<std::string> lines = LogLines(folder, key);
  // One Enter line for ClaimDevice, four lines from the failing Claim inside it and one Exit line.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "Inf:Default:Enter   : CPOSPrinter::ClaimDevice");
  EXPECT_EQ(lines[1], "Inf:Default:Enter   : CPOSPrinter::Claim");
  EXPECT_EQ(lines[2], "Inf:Default:Enter   :   Param:   Timeout is 1000");
  EXPECT_EQ(lines.back(), "Inf:Default:Exit    : CPOSPrinter::ClaimDevice");
}

TEST_F(LoggedDeviceTest, LogOfAnotherMonthIsStartedAfresh) {
  DeviceEntryKey key("RZ240USB", LogValues("0"));
  const std::string path = folder.Path() + LogFileName(key);
  std::ofstream(path) << "last month\r\n";
  SYSTEMTIME old{};
  GetLocalTime(&old);
  old.wMonth = old.wMonth == 1 ? 12 : static_cast<WORD>(old.wMonth - 1);
  // Day 1 exists in every month; going back from the 31st could otherwise give a date that
  // SystemTimeToFileTime refuses.
  old.wDay = 1;
  FILETIME local{};
  FILETIME utc{};
  // File times are kept in UTC, so the local date is converted before it is set.
  ASSERT_TRUE(SystemTimeToFileTime(&old, &local) && LocalFileTimeToFileTime(&local, &utc));
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Changes the last write time only; the null pointers leave creation and access times alone.
  SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);

  CPOSPrinter printer;
  printer.OpenService("POSPrinter", key.DeviceName(), nullptr);
  const std::string text = folder.Read(LogFileName(key));
  // The name holds just the day, so last month's file has the same one and must be replaced, not
  // continued.
  EXPECT_EQ(text.find("last month"), std::string::npos);
  EXPECT_NE(text.find("CPOSPrinter::OpenService"), std::string::npos);
}

}  // namespace
}  // namespace rz::opos
