// The Barcode page: the named bar-code definitions of the private part.
#include "document_pages.h"
#include "property_pages.h"

namespace rz::ui::win32 {
namespace {

constexpr int kPageId = 4;

bool Read(HWND, UiContext&) { return true; }

INT_PTR OnNotify(HWND page, UiContext& c, const NMHDR& header) {
  return DocumentNotify(page, c, header, Read);
}

}  // namespace

INT_PTR CALLBACK BarcodePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kBarcode, kPageId, nullptr, nullptr, OnNotify};
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
