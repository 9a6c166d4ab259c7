/*
 * Builds the pop-up menu by appending its entries in display order; when no menu can be created,
 * the caller gets null.
 */
#include "tray_menu.h"

#include "resource.h"

namespace rz::zenqstm {

HMENU CreateTrayMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  AppendMenuW(menu, MF_STRING, IDM_RESTORE, L"Restore(&R)");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, IDM_CANCEL, L"Cancel(&C)");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, IDM_EXIT, L"Exit(&X)");
  return menu;
}

}  // namespace rz::zenqstm
