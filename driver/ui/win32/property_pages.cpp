/*
 * Builds the pages of a document or device sheet from one table and hands them to the common
 * property-sheet callback. Each page gets the context as its parameter, so all pages of a sheet
 * work on the same settings. ApplyPageSettings later recomputes derived fields and reports the
 * sheet's result through that callback.
 */
#include "property_pages.h"

#include "derived_settings.h"

namespace rz::ui::win32 {
namespace {

struct PageEntry {
  SheetKind kind;
  UINT title;
  UINT templateId;
  DLGPROC procedure;
  int index;
};

// Pages are added in table order. The first one of each kind is also the page that reports the
// result in ApplyPageSettings, so moving an entry affects that too.
const PageEntry kPages[] = {
    {SheetKind::Document, 1, 1, PaperPageProc, page::kPaper},
    {SheetKind::Document, 2, 2, GraphicsPageProc, page::kGraphics},
    {SheetKind::Document, 10253, 101, OperationPageProc, page::kOperation},
    {SheetKind::Document, 4, 4, BarcodePageProc, page::kBarcode},
    {SheetKind::Device, 6, 6, CustomPaperPageProc, page::kCustomPaper},
    {SheetKind::Device, 10254, 99, PrinterSettingPageProc, page::kPrinterSetting},
};

constexpr uint32_t kPrSettingTab = 0x200;

}  // namespace

int AddPropertyPages(UiContext& c, SheetKind kind) {
  for (const auto& entry : kPages) {
    if (entry.kind != kind) continue;
    // This capability bit leaves the Printer setting page out.
    if (entry.index == page::kPrinterSetting && (c.printerData.capabilities & kPrSettingTab)) {
      continue;
    }
    wchar_t title[65] = {};
    LoadStringW(c.resources, entry.title, title, 64);
    PROPSHEETPAGEW sheetPage{};
    sheetPage.dwSize = sizeof sheetPage;
    sheetPage.dwFlags = PSP_USETITLE | PSP_HASHELP;
    sheetPage.hInstance = c.resources;
    sheetPage.pszTemplate = MAKEINTRESOURCEW(entry.templateId);
    sheetPage.pszTitle = title;
    sheetPage.pfnDlgProc = entry.procedure;
    sheetPage.lParam = reinterpret_cast<LPARAM>(&c);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&sheetPage);
    if (!handle) return 0;
    const LONG_PTR added = c.comPropSheet ? c.comPropSheet(c.comPropSheetHandle,
                                                           CPSFUNC_ADD_HPROPSHEETPAGE,
                                                           reinterpret_cast<LPARAM>(handle), 0)
                                          : 0;
    if (!added) {
      // A page the sheet did not accept still belongs to this code and must be destroyed here.
      DestroyPropertySheetPage(handle);
      return 0;
    }
    c.pageHandles.push_back(reinterpret_cast<HANDLE>(added));
  }
  return 1;
}

void ApplyPageSettings(UiContext& c, HWND page) {
  driver::UpdateDerivedSettings(c.devmode, *c.driverData, c.customPapers);
  // Only the first page of either sheet reports OK, so the result is set once although several
  // pages may apply.
  const bool firstPage = c.pageWindows[page::kPaper] == page ||
                         c.pageWindows[page::kCustomPaper] == page;
  if (c.comPropSheet && firstPage && !c.pageHandles.empty()) {
    c.comPropSheet(c.comPropSheetHandle, CPSFUNC_SET_RESULT,
                   reinterpret_cast<LPARAM>(c.pageHandles.front()), CPSUI_OK);
  }
}

}  // namespace rz::ui::win32
