// win.ini's [Ports] section is the spooler's port list under Wine: the tests that write it take
// turns with the other spooler tests (the installer's tests set COM3: too).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "port_layer.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

std::optional<std::wstring> PortsLine(const wchar_t* port) {
  wchar_t value[80] = {};
  GetProfileStringW(L"Ports", port, L"\x01", value, 80);
  return std::wstring(value) == L"\x01" ? std::nullopt : std::optional<std::wstring>(value);
}

TEST(UtilityProfileFilesTest, TheComPortsWinIniEntryFollowsTheSerialSettings) {
  const std::optional<std::wstring> before = PortsLine(L"COM3:");
  PortSelection selection;
  selection.kind = PortKind::Com;
  selection.comIndex = 2;
  SerialSettings serial = ParseComModeString(u"9600,e,7,1,x");
  PortSwitches switches;
  Pacer pacer;
  PortLayer layer(selection, serial, switches, pacer, nullptr, L"RZ240 Raster", L"None");
  layer.WriteComPortDefaults();
  EXPECT_EQ(PortsLine(L"COM3:"), L"9600,e,7,1,x");
  Win32ProfileFiles files;
  EXPECT_EQ(files.Read(kWinIni, u"Ports", u"COM3:", 79).value_or(u""), u"9600,e,7,1,x");
  WriteProfileStringW(L"Ports", L"COM3:", before ? before->c_str() : nullptr);
}

}  // namespace
}  // namespace rz::utility
