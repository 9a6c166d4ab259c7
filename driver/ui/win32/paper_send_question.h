#pragma once
// The question before a paper's layout goes to the printer, and the job after it.
#include "custom_paper.h"
#include "ui_context.h"

namespace rz::ui::win32 {

// Asks message 1546 with the paper's kind and width setting; OK sends the paper-setting job,
// whose failure shows message 1549.
void AskAndSendPaperLayout(const UiContext& context, HWND page, const driver::CustomPaper& paper);

}  // namespace rz::ui::win32
