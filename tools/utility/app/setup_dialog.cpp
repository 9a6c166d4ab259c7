// The printer setup page (dialog 109): the tab control and the setting buttons.
#include <windows.h>
#include <commctrl.h>
#include <setupapi.h>

#include <functional>

#include "resource_ids.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// Runs the printer setup page, with five setting tabs and buttons that send, read, print, reset,
// import and export the settings. InitSetupPage must run first, since it stores the page and tab
// control handles that the rest uses. Command handles each button: it collects the pages' choices
// before settings go out, and refreshes the pages after settings come in. Reading goes through
// WithPrinterPort, which brackets the exchange with two MovePrintersOffPort calls, while sending
// and printing loop over the chosen printers in SendToEachPrinter.
constexpr UINT kQuestionStyle = MB_OKCANCEL | MB_ICONINFORMATION;

// withCheck inserts the MSG_S_01_1 text into the question; the commands that talk to the printer
// ask for it, and the reset doesn't.
bool Ask(Utility& u, std::u16string_view key, bool withCheck) {
  const std::u16string text = withCheck ? FormatText(u.Text(u"MSG Data", key), {u.Text(u"MSG Data", u"MSG_S_01_1")})
                                        : std::u16string(u.Text(u"MSG Data", key));
  return u.Show(kQuestionStyle, Wide(text), 0, u.mainWindow) == IDOK;
}

void ShowError(Utility& u, int code) { u.Show(kWarningStyle, L"", code, u.mainWindow); }

bool WindowsPrinterOfClass(const Utility& u, bool lan) {
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  // Passing false for lan asks for a Windows printer of a class other than LAN. With another kind,
  // or no printer selected, the answer is false either way.
  return u.selection.kind == PortKind::Win && printer && (printer->portClass == kClassLan) == lan;
}

void PromptRestart(Utility& u, HWND owner) {
  // A callback set in the options takes the place of the system's restart prompt.
  if (u.options.promptRestart) {
    u.options.promptRestart(owner);
    return;
  }
  SetupPromptReboot(nullptr, owner, FALSE);
}

void AfterSettingsSent(Utility& u) {
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  const bool comPort = u.selection.kind == PortKind::Com ||
                       (u.selection.kind == PortKind::Win && printer && printer->portClass == kClassCom);
  if (comPort) {
    u.ports->WriteComPortDefaults();
    if (u.settings.serialChanged && u.osKind > 3) {
      u.Show(MB_OK | MB_ICONINFORMATION, u.Message(u"MSG_0009"), 0, u.setupPage);
      PromptRestart(u, u.setupPage);
    }
  }
  // Cleared whatever the port kind, so one change to the serial settings doesn't bring up the
  // restart prompt after a later send.
  u.settings.serialChanged = false;
}

// Kind 1 sends the settings, kind 3 prints the list: to every LAN printer in turn, or once.
void SendToEachPrinter(Utility& u, int kind) {
  const bool lan = u.selection.kind == PortKind::Lan;
  const int selected = u.selection.lanIndex;
  const int count = lan ? static_cast<int>(u.selection.lan.size()) : 1;
  for (int i = 0; i < count; ++i) {
    // SendPrinterSettings is given no printer, so each LAN printer is addressed by moving the
    // selection to it.
    if (lan) u.selection.lanIndex = i;
    const int result = u.exchanges->SendPrinterSettings(kind);
    u.pacer.PumpMessages();
    if (result != 0) {
      ShowError(u, result);
      // The first failure ends the run: if the second of three printers fails, the first has been
      // served and the third isn't tried. Leaving by break still reaches the line that restores
      // lanIndex.
      break;
    }
    if (kind == 1) {
      AfterSettingsSent(u);
      RefreshCurrentPage(u);
    }
  }
  u.selection.lanIndex = selected;
}

void SetStatusTexts(Utility& u, const std::wstring& text) {
  SetDlgItemTextW(u.setupPage, IDC_SETUP_STATUS, text.c_str());
  if (u.testPage) SetDlgItemTextW(u.testPage, IDC_TEST_STATUS, text.c_str());
}

void GetSettings(Utility& u) {
  if (!Ask(u, u"MSG_S_03", true)) return;
  SetStatusTexts(u, u.Message(u"INF_PRINTER_READING"));
  WaitCursor();
  const int result = UnderProgressWindow(u, u.Message(u"MSG_S_04"), [&] {
    return WithPrinterPort(u, [&](const std::wstring& name) { return u.exchanges->ReadPrinterSettings(name); });
  });
  ArrowCursor();
  u.pacer.PumpMessages();
  if (result != 0) {
    ShowError(u, result);
    // Removes the reading message, which would otherwise remain after the failure.
    SetStatusTexts(u, L"");
    return;
  }
  if (WindowsPrinterOfClass(u, false)) u.exchanges->SendToPrinter(23, {});
  RefreshAllPages(u);
  SetStatusTexts(u, u.Message(u"INF_PRINTER_READ"));
}

void Command(Utility& u, int id) {
  // Message boxes and page refreshes can move the focus, so it is noted here and put back at the
  // end. Declined questions therefore use break, not return.
  HWND focus = GetFocus();
  SettingsFileContext files = u.FileContext(u.mainWindow);
  switch (id) {
    case IDC_SEND:
      if (!Ask(u, u"MSG_S_01", true)) break;
      // Edits on the tab pages reach the settings only through this call, so it must come before
      // the send.
      CollectPageChoices(u);
      SendToEachPrinter(u, 1);
      break;
    case IDC_GET: GetSettings(u); break;
    case IDC_PRINT_LIST:
      if (!Ask(u, u"MSG_S_06", true)) break;
      CollectPageChoices(u);
      SendToEachPrinter(u, 3);
      break;
    case IDC_REVERT:
      if (!Ask(u, u"MSG_S_07", false)) break;
      LoadDefaultSettings(files);
      RefreshAllPages(u);
      break;
    case IDC_IMPORT:
      // Only a result of 0 means settings were loaded; otherwise the pages keep what they show.
      if (ImportSettingsFile(files) == 0) RefreshAllPages(u);
      break;
    case IDC_EXPORT:
      CollectPageChoices(u);
      ExportSettingsFile(files);
      break;
    default: return;
  }
  if (focus) SetFocus(focus);
}

void InitSetupPage(Utility& u, HWND dialog) {
  u.setupPage = dialog;
  u.tabControl = GetDlgItem(dialog, IDC_SETUP_TABS);
  SetUiFont(dialog, u.uiFont);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) SetUiFont(child, u.uiFont);
  // The tabs go in before the area is measured, because the room left for a page depends on the
  // tab row.
  SetPrinterSetupTexts(u, true);
  u.currentTab = 0;
  TabCtrl_SetCurSel(u.tabControl, 0);
  RECT area{};
  GetWindowRect(u.tabControl, &area);
  // Turns the control's window rectangle into the area below the tabs. It is still in screen
  // coordinates, so the next call maps both corners to the dialog, where the pages are placed.
  TabCtrl_AdjustRect(u.tabControl, FALSE, &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  for (int tab = 0; tab < 5; ++tab) {
    HWND page = CreateTabPage(u, dialog, tab);
    if (!page) {
      u.Show(kErrorStyle, L"", -13, u.mainWindow);
      // The remaining pages aren't created then, which is why the page handles are tested before
      // they are shown or hidden.
      break;
    }
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_HIDEWINDOW);
  }
  SendDlgItemMessageW(dialog, IDC_SETUP_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
  ShowWindow(GetDlgItem(dialog, IDC_SETUP_ICON), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_SETUP_STATUS), SW_HIDE);
  if (u.tabs[0]) ShowWindow(u.tabs[0], SW_SHOW);
}

void TabChanged(Utility& u) {
  // Must run while currentTab still names the page being left.
  CollectPageChoices(u);
  if (u.currentTab >= 0 && u.currentTab <= 4 && u.tabs[u.currentTab]) ShowWindow(u.tabs[u.currentTab], SW_HIDE);
  u.currentTab = TabCtrl_GetCurSel(u.tabControl);
  if (u.currentTab >= 0 && u.currentTab <= 4 && u.tabs[u.currentTab]) ShowWindow(u.tabs[u.currentTab], SW_SHOW);
  SetFocus(u.tabControl);
}

}  // namespace

// Resolves the port name, runs exchange with it and returns its result, or the error from the
// first move, in which case exchange isn't called.
int WithPrinterPort(Utility& u, const std::function<int(const std::wstring&)>& exchange) {
  std::wstring name;
  const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
  // Keeps the part before the first colon, so "PORT1:x" becomes "PORT1"; without a colon the whole
  // name is used.
  if (WindowsPrinterOfClass(u, true)) name = printer->portName.substr(0, printer->portName.find(L':'));
  int result = u.ports->MovePrintersOffPort(1);
  if (result == 0) {
    if (name.empty()) name = u.ports->GetPortName(u.selection.kind == PortKind::Usb ? 1 : 0);
    result = exchange(name);
  }
  WaitCursor();
  // Runs even if the first move or the exchange failed. Its own return value is dropped, so the
  // caller still sees the earlier result.
  u.ports->MovePrintersOffPort(0);
  return result;
}

void SetPrinterSetupTexts(Utility& u, bool insert) {
  const std::pair<int, std::u16string_view> texts[] = {
      {IDC_SETUP_TITLE, u"LABEL01"}, {IDC_SETUP_LEGEND, u"LABEL02"}, {IDC_SEND, u"BUTTUN01"},
      {IDC_GET, u"BUTTUN02"},        {IDC_PRINT_LIST, u"BUTTUN03"},  {IDC_REVERT, u"BUTTUN04"},
      {IDC_IMPORT, u"BUTTUN05"},     {IDC_EXPORT, u"BUTTUN06"}};
  for (const auto& [id, key] : texts) SetDlgItemTextW(u.setupPage, id, Wide(u.Text(u"PrinterSetupDlg", key)).c_str());
  for (int tab = 0; tab < 5; ++tab) {
    // The key ends in a digit counted from 1: tab 0 reads TAB01 and tab 4 reads TAB05. One
    // character is added, so this works for up to nine tabs.
    std::wstring caption = Wide(u.Text(kTabSections[tab], u"TAB0" + std::u16string(1, u'1' + tab)));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    // InitSetupPage inserts the tabs once; a language change passes false and only renames them.
    if (insert) {
      SendMessageW(u.tabControl, TCM_INSERTITEMW, tab, reinterpret_cast<LPARAM>(&item));
    } else {
      SendMessageW(u.tabControl, TCM_SETITEMW, tab, reinterpret_cast<LPARAM>(&item));
    }
  }
}

INT_PTR CALLBACK PrinterSetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  switch (message) {
    case WM_INITDIALOG:
      InitSetupPage(u, dialog);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_SETUP_TABS && header->code == static_cast<UINT>(TCN_SELCHANGE)) TabChanged(u);
      return FALSE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Command(u, LOWORD(wParam));
      return TRUE;
    case WM_SETCURSOR:
      // The high word of lParam is the mouse message behind the cursor request, so a left press
      // anywhere on the page brings the main window forward.
      if (HIWORD(lParam) == WM_LBUTTONDOWN) {
        BringMainForward(u);
        UpdateWindow(u.mainWindow);
      }
      return FALSE;
    case WM_SETREDRAW:
      InvalidateRect(dialog, nullptr, TRUE);
      // TRUE keeps the default handling from running, so the page is repainted and its drawing
      // isn't switched off.
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace rz::utility
