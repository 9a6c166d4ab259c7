/*
 * Writes values to a temporary INI file and reads them back, through both the byte-string and the
 * wide functions. The fixture builds a path from the process id and the tick count. It deletes
 * that file before and after a test, so no values are left over from an earlier one.
 */
#include "win32/ini_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/text.h"

namespace rz::win32 {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    path_ = std::wstring(folder) + L"rz240test-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(GetTickCount64()) + L".ini";
    DeleteFileW(path_.c_str());
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  std::wstring path_;
};

TEST_F(IniFileTest, AnsiValuesRoundTripAndMissingOnesGiveTheDefault) {
  const std::string path = Utf16ToAnsi(path_);
  // Nothing has been written yet, so the default has to come back.
  EXPECT_EQ(ReadIniString(path, "Printer SO", "DeviceName", "resource text"), "resource text");
  ASSERT_TRUE(WriteIniString(path, "Printer SO", "DeviceName", "RZ 1 Station"));
  // The same key name in a second section must not overwrite the first.
  ASSERT_TRUE(WriteIniString(path, "Drawer SO", "DeviceName", "Drawer"));
  EXPECT_EQ(ReadIniString(path, "Printer SO", "DeviceName", "x"), "RZ 1 Station");
  EXPECT_EQ(ReadIniString(path, "Drawer SO", "DeviceName", "x"), "Drawer");
  EXPECT_EQ(ReadIniString(path, "Printer SO", "Missing", "x"), "x");
}

TEST_F(IniFileTest, WideValuesKeepJapaneseAndLongTexts) {
  const std::wstring japanese = L"\u65e5\u672c\u8a9e";
  ASSERT_TRUE(WriteIniString(path_, L"Lang", L"Title", japanese));
  // The default differs from the stored text, so a lost value cannot pass as a found one.
  EXPECT_EQ(ReadIniString(path_, L"Lang", L"Title", L"\x01"), japanese);
  // Long enough to be cut by a reader with a buffer of MAX_PATH characters.
  const std::wstring longText(3000, L'a');
  ASSERT_TRUE(WriteIniString(path_, L"Lang", L"Long", longText));
  EXPECT_EQ(ReadIniString(path_, L"Lang", L"Long", L""), longText);
  EXPECT_EQ(ReadIniString(path_, L"Lang", L"Missing", L"\x01"), L"\x01");
}

}  // namespace
}  // namespace rz::win32
