#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "logo_page.h"
#include "logo_page_ids.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

std::wstring TextOf(HWND page, int id) {
  wchar_t text[256]{};
  GetDlgItemTextW(page, id, text, 256);
  return text;
}

class LogoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    parent = CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                             nullptr);
    host.resources = GetModuleHandleW(nullptr);
    Win32ProfileFiles files;
    texts = LoadLanguageTexts(files, LanguageLoadOptions{u"C:\\nowhere"});
    host.texts = &texts;
    host.languageSlot = &slot;
    host.settings = &settings;
    host.connected = &connected;
  }
  void TearDown() override { DestroyWindow(parent); }

  UiTextTable texts;
  int slot = 0;
  bool connected = false;
  SettingsState settings;
  HWND parent = nullptr;
  LogoPageHost host;
};

TEST_F(LogoPageTest, NewPageShowsItsTextsAndOffersOnlyAddFileAndLoad) {
  HWND page = CreateLogoPage(parent, host);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsWindowVisible(page));
  EXPECT_EQ(TextOf(page, IDC_LOGO_TITLE), L"Logo Settings");
  EXPECT_EQ(TextOf(page, IDC_LOGO_GET_REGISTERED), L"Get Registered Information(&G)");
  EXPECT_EQ(TextOf(page, IDC_LOGO_CAPACITY), L"393216");
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"000000");
  EXPECT_EQ(TextOf(page, IDC_LOGO_USED), L"------");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_ADD_FILE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_LOAD)));
  for (int id : {IDC_LOGO_FILE_LIST, IDC_LOGO_SAVE, IDC_LOGO_REGISTER, IDC_LOGO_KEY, IDC_LOGO_PRINT,
                 IDC_LOGO_GET_REGISTERED}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
  }
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_LOGO_GRADATION)));
  ASSERT_NE(LogoPageFlagsOf(page), nullptr);
  EXPECT_TRUE(LogoPageFlagsOf(page)->listChangeHandling);
}

}  // namespace
}  // namespace rz::utility
