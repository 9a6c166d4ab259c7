#include "page_common.h"

#include <prsht.h>

namespace rz::ui::win32 {

UiContext* AttachPage(HWND page, LPARAM initParam, int index) {
  const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
  auto* c = sheetPage ? reinterpret_cast<UiContext*>(sheetPage->lParam) : nullptr;
  if (!ContextValid(c)) return nullptr;
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
  if (index >= 0 && index < kPageCount) c->pageWindows[index] = page;
  return c;
}

UiContext* PageContext(HWND page) {
  auto* c = reinterpret_cast<UiContext*>(GetWindowLongPtrW(page, DWLP_USER));
  return ContextValid(c) ? c : nullptr;
}

void NotifyChanged(HWND page) {
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

INT_PTR PageResult(HWND page, LONG_PTR result) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace rz::ui::win32
