#pragma once
// Help of the pages through HtmlHelpW, bound at run time: topics and control pop-ups.
#include <windows.h>

#include <functional>
#include <string>

#include "ui_context.h"

namespace rz::ui::win32 {

// One HtmlHelpW call as the pages make it: the window, the file with its topic, the command
// and, for pop-ups, the text id and position.
struct HelpCall {
  HWND window = nullptr;
  std::wstring file;
  UINT command = 0;
  UINT popupText = 0;
  POINT position{};
};

// Tests replace HtmlHelpW; null restores it.
void SetHelpSeam(std::function<void(const HelpCall&)> seam);

// PSN_HELP, or WM_HELP not from a control: the page's topic.
void ShowPageHelp(const UiContext& context, HWND page, int pageId);
// WM_HELP: a control's pop-up, else the page's topic. TRUE as the dialog answer.
INT_PTR OnHelpMessage(const UiContext& context, HWND page, int pageId, const HELPINFO* info,
                      int barcodeKind = 0);

}  // namespace rz::ui::win32
