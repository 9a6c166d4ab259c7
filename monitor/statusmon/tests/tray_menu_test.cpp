// The tray icon's pop-up menu as the status monitor builds it, read back item by item.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "resource.h"
#include "tray_menu.h"

namespace rz::zenqstm::testing {
namespace {

struct Item {
  UINT id;            // 0 for a separator
  std::wstring text;  // empty for a separator
};

// Reads each position back through the menu API, so order, ids, captions and default state are all
// pinned down, not just the presence of the commands.
TEST(TrayMenu, ItemsReadBackExactly) {
  HMENU menu = CreateTrayMenu();
  ASSERT_NE(menu, nullptr);
  const Item expected[] = {{IDM_RESTORE, L"Restore(&R)"}, {0, L""}, {IDM_CANCEL, L"Cancel(&C)"}, {0, L""},
                           {IDM_EXIT, L"Exit(&X)"}};
  // Checked before the loop, which uses the same five positions to index the expected table.
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  for (int position = 0; position < 5; ++position) {
    const Item& item = expected[position];
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
    // TRUE makes the second argument a position. Both separators have id 0, so a look-up by id
    // could not tell them apart.
    ASSERT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << position;
    EXPECT_EQ(info.hSubMenu, nullptr) << position;
    wchar_t text[64] = {};
    const int length = GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    if (item.id == 0) {
      EXPECT_TRUE(info.fType & MFT_SEPARATOR) << position;
      EXPECT_EQ(length, 0) << position;
      continue;
    }
    // MFT_STRING is zero, so only an equality test works here; it also rules out separator, bitmap
    // and owner-drawn flags.
    EXPECT_EQ(info.fType, static_cast<UINT>(MFT_STRING)) << position;
    EXPECT_EQ(info.wID, item.id) << position;
    EXPECT_EQ(info.fState & (MFS_DISABLED | MFS_CHECKED | MFS_DEFAULT), 0u) << position;
    EXPECT_EQ(std::wstring(text, length), item.text) << position;
  }
  DestroyMenu(menu);
}

}  // namespace
}  // namespace rz::zenqstm::testing
