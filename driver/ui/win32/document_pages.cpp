// The document pages' common frame: context, change notice and apply.
#include "page_common.h"
#include "property_pages.h"

namespace rz::ui::win32 {

INT_PTR CALLBACK DocumentPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    const int index = sheetPage && sheetPage->pszTemplate == MAKEINTRESOURCEW(1) ? page::kPaper : -1;
    UiContext* c = AttachPage(page, lParam, index);
    return c ? TRUE : FALSE;
  }
  UiContext* c = PageContext(page);
  if (!c || message != WM_NOTIFY) return FALSE;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == PSN_APPLY && !c->initialising) {
    ApplyPageSettings(*c, page);
    return PageResult(page, PSNRET_NOERROR);
  }
  return FALSE;
}

}  // namespace rz::ui::win32
