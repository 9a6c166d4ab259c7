/*
 * Routes the messages of a property page to its handlers and wraps the control calls the pages
 * share. The context pointer arrives in the page's lParam at WM_INITDIALOG, is kept in DWLP_USER
 * and is fetched and checked again for later messages. The initialising flag in that context holds
 * back commands while a page is being filled. The combo box helpers work with item data instead of
 * positions, so stored settings do not depend on the order of a list.
 */
#include "page_common.h"

#include <prsht.h>

#include "page_help.h"

namespace rz::ui::win32 {

UiContext* AttachPage(HWND page, LPARAM initParam, int index) {
  const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
  auto* c = sheetPage ? reinterpret_cast<UiContext*>(sheetPage->lParam) : nullptr;
  // Reached with a null pointer too when there is no page structure, so ContextValid has to accept
  // null.
  if (!ContextValid(c)) return nullptr;
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
  if (index >= 0 && index < kPageCount) c->pageWindows[index] = page;
  return c;
}

UiContext* PageContext(HWND page) {
  // Still zero for messages that arrive before WM_INITDIALOG; RunPage then leaves them to the
  // default handling.
  auto* c = reinterpret_cast<UiContext*>(GetWindowLongPtrW(page, DWLP_USER));
  return ContextValid(c) ? c : nullptr;
}

INT_PTR RunPage(const PageHandlers& h, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    UiContext* c = AttachPage(page, lParam, h.index);
    if (!c) return FALSE;
    // Setting the text of an edit field sends EN_CHANGE, which would otherwise mark an untouched
    // page as changed.
    c->initialising = 1;
    if (h.open) h.open(page, *c);
    c->initialising = 0;
    return TRUE;
  }
  UiContext* c = PageContext(page);
  if (!c) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Commands dropped during initialising are still answered as handled.
      if (!c->initialising && h.command) h.command(page, *c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.code == static_cast<UINT>(PSN_HELP)) {
        ShowPageHelp(*c, page, h.helpId);
        return TRUE;
      }
      return h.notify ? h.notify(page, *c, header) : FALSE;
    }
    case WM_HELP:
      return OnHelpMessage(*c, page, h.helpId, reinterpret_cast<const HELPINFO*>(lParam));
    default:
      return FALSE;
  }
}

void NotifyChanged(HWND page) {
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

INT_PTR PageResult(HWND page, LONG_PTR result) {
  // A dialog procedure can't return a notification's result directly; the sheet reads it from
  // DWLP_MSGRESULT when the procedure returns TRUE.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

std::wstring ControlText(HWND page, int control) {
  // Text beyond 127 characters is cut off, as the last place holds the terminator.
  wchar_t buffer[128] = {};
  GetDlgItemTextW(page, control, buffer, 128);
  return buffer;
}

void Focus(HWND page, int control) {
  // Unlike a bare SetFocus, this message also keeps the dialog's default button in step.
  SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, control)), TRUE);
}

void Enable(HWND page, int control, bool enabled) {
  EnableWindow(GetDlgItem(page, control), enabled ? TRUE : FALSE);
}

void Show(HWND page, int control, bool shown) {
  ShowWindow(GetDlgItem(page, control), shown ? SW_SHOW : SW_HIDE);
}

int ComboValue(HWND page, int control, int fallback) {
  const LRESULT at = SendDlgItemMessageW(page, control, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return fallback;
  return static_cast<int>(SendDlgItemMessageW(page, control, CB_GETITEMDATA, at, 0));
}

// The first match wins. With data 0, 256, 512, value 256 selects position 1; without a match the
// old selection stays.
bool SelectComboValue(HWND page, int control, int value) {
  const LRESULT count = SendDlgItemMessageW(page, control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<int>(SendDlgItemMessageW(page, control, CB_GETITEMDATA, i, 0)) == value) {
      SendDlgItemMessageW(page, control, CB_SETCURSEL, i, 0);
      return true;
    }
  }
  return false;
}

int AddComboItem(HWND page, int control, const std::wstring& text, LPARAM data) {
  const LRESULT at = SendDlgItemMessageW(page, control, CB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>(text.c_str()));
  // CB_ADDSTRING returns the position the item really got, which in a sorted list need not be the
  // last. Negative error codes are passed on to the caller.
  if (at >= 0) SendDlgItemMessageW(page, control, CB_SETITEMDATA, at, data);
  return static_cast<int>(at);
}

}  // namespace rz::ui::win32
