#pragma once
// What every property page shares: its context in DWLP_USER, the initialising flag, the
// change notice and one window procedure that hands each message to the page's handlers.
#include <string>

#include "ui_context.h"

namespace rz::ui::win32 {

// A page's own part: the handlers are optional.
struct PageHandlers {
  int index;   // in the context's page windows, -1 for none
  int helpId;  // page or dialog id of the help tables
  void (*open)(HWND page, UiContext& c);
  void (*command)(HWND page, UiContext& c, int control, int code);
  // Notifications other than PSN_HELP; FALSE when not handled.
  INT_PTR (*notify)(HWND page, UiContext& c, const NMHDR& header);
};

// The window procedure of a page given by `handlers`: WM_INITDIALOG attaches the context and
// opens the page with the initialising flag set; commands reach the page only when it is
// cleared; PSN_HELP and WM_HELP give the help.
INT_PTR RunPage(const PageHandlers& handlers, HWND page, UINT message, WPARAM wParam,
                LPARAM lParam);

// At WM_INITDIALOG: the context from the page's lParam, kept in DWLP_USER, and the page window
// recorded at `index`. Null when the context fails its check.
UiContext* AttachPage(HWND page, LPARAM initParam, int index);
// The page's context, or null when it fails its check.
UiContext* PageContext(HWND page);
// PSM_CHANGED to the sheet.
void NotifyChanged(HWND page);
// The page's answer to a notification (DWLP_MSGRESULT), TRUE as the dialog result.
INT_PTR PageResult(HWND page, LONG_PTR result);

// Control helpers shared by the pages.
std::wstring ControlText(HWND page, int control);
void Focus(HWND page, int control);
void Enable(HWND page, int control, bool enabled);
void Show(HWND page, int control, bool shown);
// A combo box's selected item data, or `fallback` when nothing is selected.
int ComboValue(HWND page, int control, int fallback = 0);
// Selects the item whose data is `value`; false when there is none.
bool SelectComboValue(HWND page, int control, int value);
// Appends an item with its data; the item's index.
int AddComboItem(HWND page, int control, const std::wstring& text, LPARAM data);

}  // namespace rz::ui::win32
