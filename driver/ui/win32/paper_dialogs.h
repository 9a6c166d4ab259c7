#pragma once
// The dialogs the Paper page opens: paper cut (1300) and version (10).
#include "ui_context.h"

namespace rz::ui::win32 {

// The paper-cut dialog over `owner`; true when OK stored its fields in the context's DEVMODE.
bool ShowPaperCutDialog(UiContext& context, HWND owner);
// The version dialog, centred on `owner`.
void ShowVersionDialog(const UiContext& context, HWND owner);

}  // namespace rz::ui::win32
