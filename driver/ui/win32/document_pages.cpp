// The document pages' common frame: context, help, change notice and apply.
#include "page_common.h"
#include "page_help.h"
#include "property_pages.h"

namespace rz::ui::win32 {
namespace {

constexpr wchar_t kPageIdProperty[] = L"RZ240PageId";

int PageId(HWND page) {
  return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(page, kPageIdProperty)));
}

}  // namespace

INT_PTR CALLBACK DocumentPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    const int templateId = sheetPage && IS_INTRESOURCE(sheetPage->pszTemplate)
                               ? static_cast<int>(reinterpret_cast<INT_PTR>(sheetPage->pszTemplate))
                               : 0;
    SetPropW(page, kPageIdProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(templateId)));
    UiContext* c = AttachPage(page, lParam, templateId == 1 ? page::kPaper : -1);
    return c ? TRUE : FALSE;
  }
  if (message == WM_DESTROY) RemovePropW(page, kPageIdProperty);
  UiContext* c = PageContext(page);
  if (!c) return FALSE;
  if (message == WM_HELP) {
    return OnHelpMessage(*c, page, PageId(page), reinterpret_cast<const HELPINFO*>(lParam));
  }
  if (message != WM_NOTIFY) return FALSE;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == PSN_HELP) {
    ShowPageHelp(*c, page, PageId(page));
    return TRUE;
  }
  if (header->code == PSN_APPLY && !c->initialising) {
    ApplyPageSettings(*c, page);
    return PageResult(page, PSNRET_NOERROR);
  }
  return FALSE;
}

}  // namespace rz::ui::win32
