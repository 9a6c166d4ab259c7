#pragma once
// The Barcode page's detail panels: one template per family of kinds, made from the resource
// library over the page's control 76; each control holds one parameter of the definition.
#include "ui_context.h"

namespace rz::ui::win32 {

// Shows the panel of `record`'s kind filled from it (made anew when the kind changes), its
// controls enabled when `editable`.
void ShowBarcodePanel(HWND page, UiContext& c, const driver::BarcodeRecord& record, bool editable);
// The panel's values into `record`; false after a refused value was shown, with the focus on
// its control and that parameter unchanged.
bool ReadBarcodePanel(UiContext& c, driver::BarcodeRecord& record);

}  // namespace rz::ui::win32
