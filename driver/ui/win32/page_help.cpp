/*
 * Turns help requests from pages and dialogs into HtmlHelpW calls. A request becomes a HelpCall
 * naming either a topic or a pop-up text inside the help file, and Call passes it to the seam if
 * one is set, otherwise to the function bound from hhctrl.ocx. Without a help file, or when the
 * library can't be bound, the request ends quietly.
 */
#include "page_help.h"

#include <htmlhelp.h>

#include "help_tables.h"

namespace rz::ui::win32 {
namespace {

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

std::function<void(const HelpCall&)>& Seam() {
  static std::function<void(const HelpCall&)> seam;
  return seam;
}

HtmlHelpFunction BoundHtmlHelp() {
  // Bound at the first use and then kept. A failed load is remembered as null too and is not tried
  // again.
  static HtmlHelpFunction bound = [] {
    HMODULE library = LoadLibraryW(L"hhctrl.ocx");
    return library ? reinterpret_cast<HtmlHelpFunction>(
                         reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")))
                   : nullptr;
  }();
  return bound;
}

void Call(const HelpCall& call) {
  if (Seam()) {
    Seam()(call);
    return;
  }
  HtmlHelpFunction help = BoundHtmlHelp();
  if (!help) return;
  if (call.command == HH_DISPLAY_TEXT_POPUP) {
    HH_POPUP popup{};
    popup.cbStruct = sizeof popup;
    popup.idString = call.popupText;
    popup.pt = call.position;
    popup.clrForeground = 0;
    // In HH_POPUP, -1 asks for the default background colour, and -1 margins for the default
    // margins.
    popup.clrBackground = static_cast<COLORREF>(-1);
    popup.rcMargins = {-1, -1, -1, -1};
    help(call.window, call.file.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
  } else {
    help(call.window, call.file.c_str(), call.command, 0);
  }
}

// Widens byte by byte, which is right only for ASCII topic names.
std::wstring Wide(std::string_view s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

void SetHelpSeam(std::function<void(const HelpCall&)> seam) { Seam() = std::move(seam); }

void ShowPageHelp(const UiContext& c, HWND page, int pageId) {
  if (c.helpFile.empty()) return;
  const std::string_view topic = HelpTopic(pageId);
  if (topic.empty()) return;
  Call({page, c.helpFile + L"::/" + Wide(topic), HH_DISPLAY_TOPIC, 0, {}});
}

INT_PTR OnHelpMessage(const UiContext& c, HWND page, int pageId, const HELPINFO* info,
                      int barcodeKind) {
  // F1 with the page itself as the item, or without usable details, counts as a request for the
  // page's topic.
  const bool fromControl = info && info->iContextType == HELPINFO_WINDOW && info->hItemHandle &&
                           info->hItemHandle != page;
  if (!fromControl) {
    ShowPageHelp(c, page, pageId);
    return TRUE;
  }
  // Answered as handled even though nothing is shown.
  if (c.helpFile.empty()) return TRUE;
  Call({static_cast<HWND>(info->hItemHandle), c.helpFile + L"::/popup.txt",
        HH_DISPLAY_TEXT_POPUP,
        static_cast<UINT>(PopupTextId(pageId, info->iCtrlId, barcodeKind)), info->MousePos});
  return TRUE;
}

}  // namespace rz::ui::win32
