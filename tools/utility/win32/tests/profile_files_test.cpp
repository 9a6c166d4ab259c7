/*
 * Checks that an ini file written through the profile functions is stored as UTF-16 and gives
 * Japanese text back unchanged. It writes and reads by the Z: path, then opens the same file by
 * its Unix path to look at the raw bytes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "simulator_process.h"
#include "utility_ini.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

// Deletes any file left under this name, so the test starts without one. The path is widened
// character by character, which holds for ASCII only.
std::u16string ScratchPath(const char* name) {
  const std::string unix = harness::ScratchFolderUnix() + "/" + name + std::to_string(GetCurrentProcessId());
  const std::string win = harness::ZPathFromUnix(unix);
  DeleteFileA(win.c_str());
  return std::u16string(win.begin(), win.end());
}

TEST(UtilityProfileFilesTest, ANewIniFileIsUtf16AndKeepsJapaneseTexts) {
  Win32ProfileFiles files;
  const std::u16string path = ScratchPath("Zenqutys-");
  const UtilityIni ini = LoadUtilityIni(files, path);
  EXPECT_EQ(ini.portKind, PortKind::None);
  ASSERT_TRUE(files.Write(path, u"COUNTRY", u"LANGUAGE", std::u16string(u"日本語")));
  EXPECT_EQ(files.Read(path, u"COUNTRY", u"LANGUAGE", 261).value_or(u"?"), u"日本語");
  EXPECT_FALSE(files.Read(path, u"COUNTRY", u"MISSING", 261));

  std::ifstream in(harness::UnixPathFromZ(std::string(path.begin(), path.end())), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 18u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // After the two-byte mark FF FE each character takes two bytes, low byte first, so "[S" is 5B 00
  // 53 00. The length 4 is given because the literal contains zero bytes.
  EXPECT_EQ(bytes.substr(2, 4), std::string("[\0S\0", 4));
  DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
}

}  // namespace
}  // namespace rz::utility
