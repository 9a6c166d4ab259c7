#pragma once
// The property pages of both sheets and how they are added.
#include "ui_context.h"

namespace rz::ui::win32 {

enum class SheetKind { Document, Device };

// Index of each page in the context's page windows.
namespace page {
inline constexpr int kPaper = 0, kGraphics = 1, kOperation = 2, kBarcode = 3, kCustomPaper = 4,
                     kPrinterSetting = 5;
}  // namespace page

// AddPropertyPages: the sheet's pages through the common property-sheet callback; 1 or 0.
int AddPropertyPages(UiContext& context, SheetKind kind);

// ApplyPageSettings: derived fields, then the first page reports CPSUI_OK to the sheet.
void ApplyPageSettings(UiContext& context, HWND page);

INT_PTR CALLBACK CustomPaperPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK PrinterSettingPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK PaperPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK GraphicsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK OperationPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK BarcodePageProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace rz::ui::win32
