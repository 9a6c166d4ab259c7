// Properties from a VBScript run by cscript, through the registered control and service
// object: reads of configured and computed values, writes with their limits, and lengths in
// the unit the script chose.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "device_entry_key.h"
#include "registered_servers.h"

namespace rz::opos {
namespace {

using harness::ChildOutcome;
using harness::RunChild;
using harness::SystemProgram;

constexpr DWORD kChildTimeoutMs = 60000;

// Drops the empty pieces, such as one after the last line break, so that the expected list holds
// only what the script echoed.
std::vector<std::string> NonEmptyLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : testing::SplitLines(output)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Each Echo gives one line, compared in order. The entry's spacing of 24 dots gives 576 / 24 = 24
// sideways lines. In MapMode 2, twips, lengths are turned into dots at 8 dots per millimetre and
// rounded down: 100 twips are 14 dots and 1440 are 203, both refused, while 850 are 119.9 and are
// kept as 119. A refused write shows as ResultCode 106 and leaves the old value, as RotateSpecial
// still reading 1 shows.
TEST(PropertyEndToEnd, ScriptReadsAndWritesThroughTheControl) {
  testing::RegisteredServers servers;
  ASSERT_TRUE(servers.Ok());
  testing::TempFolder folder("rz_prop_e2e");
  testing::DeviceEntryKey device("RZ240SER", {{"RecLineSpacing", "24"}, {"DefaultCodePage", "932"}});
  const std::string script =
      "Set ctl = CreateObject(\"OPOS.POSPrinter\")\r\n"
      "WScript.Echo ctl.Open(\"" + device.DeviceName() + "\") & \"|\" & ctl.ClaimDevice(1000)\r\n"
      "WScript.Echo ctl.CharacterSet & \"|\" & ctl.RecLineHeight & \"|\" & ctl.RecLinesToPaperCut & \"|\" & "
      "ctl.RecSidewaysMaxLines & \"|\" & ctl.RecLineCharsList\r\n"
      "ctl.MapMode = 2\r\n"
      "WScript.Echo ctl.ResultCode & \"|\" & ctl.RecLineHeight & \"|\" & ctl.RecLineSpacing\r\n"
      "ctl.RecLineSpacing = 100\r\n"
      "WScript.Echo ctl.ResultCode\r\n"
      "ctl.RecLineSpacing = 1440\r\n"
      "WScript.Echo ctl.ResultCode\r\n"
      "ctl.RecLineSpacing = 850\r\n"
      "ctl.MapMode = 1\r\n"
      "WScript.Echo ctl.RecLineSpacing & \"|\" & ctl.RecLinesToPaperCut\r\n"
      "ctl.RotateSpecial = 2\r\n"
      "WScript.Echo ctl.ResultCode & \"|\" & ctl.RotateSpecial\r\n"
      "ctl.CharacterSet = 437\r\n"
      "WScript.Echo ctl.ResultCode & \"|\" & ctl.CharacterSet\r\n"
      "WScript.Echo ctl.Close()\r\n";
  const std::string path = folder.Path() + "properties.vbs";
  // Binary mode keeps the script's \r\n as written; text mode would add a second \r. The unnamed
  // stream closes at the end of this statement, so the file is complete before cscript opens it.
  std::ofstream(path, std::ios::binary) << script;
  ChildOutcome ran = RunChild(SystemProgram(L"cscript.exe") + L" //nologo \"" +
                                  std::wstring(path.begin(), path.end()) + L"\"",
                              kChildTimeoutMs);
  // The exit code and the output are judged only if the script ended within the time limit.
  ASSERT_TRUE(ran.finished) << ran.output;
  EXPECT_EQ(ran.exitCode, 0u) << ran.output;
  const std::vector<std::string> expected = {
      "0|0",
      "932|24|4|24|48,57,72",
      "0|170|170",  // 24 dots in twips
      "106",        // 14 dots
      "106",        // 203 dots
      "119|1",      // 850 twips are 119 dots: 1 line to the cutter
      "106|1",
      "105|932",    // CharacterSet needs an enabled device
      "0",
  };
  EXPECT_EQ(NonEmptyLines(ran.output), expected) << ran.output;
}

}  // namespace
}  // namespace rz::opos
