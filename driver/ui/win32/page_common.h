#pragma once
// What every property page shares: its context in DWLP_USER and the change notice.
#include "ui_context.h"

namespace rz::ui::win32 {

// At WM_INITDIALOG: the context from the page's lParam, kept in DWLP_USER, and the page window
// recorded at `index`. Null when the context fails its check.
UiContext* AttachPage(HWND page, LPARAM initParam, int index);
// The page's context, or null when it fails its check.
UiContext* PageContext(HWND page);
// PSM_CHANGED to the sheet.
void NotifyChanged(HWND page);
// The page's answer to a notification (DWLP_MSGRESULT), TRUE as the dialog result.
INT_PTR PageResult(HWND page, LONG_PTR result);

}  // namespace rz::ui::win32
