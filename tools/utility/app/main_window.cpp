// The main window, its main page (dialog 100) and the keyboard across the page dialogs.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <functional>

#include "discovery.h"
#include "logo_page.h"
#include "resource_ids.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

constexpr UINT_PTR kFocusTimer = 2;
constexpr int kMainPageControls[] = {IDC_PRINTER_LABEL, IDC_PRINTER_NAME, IDC_PORT_LABEL,   IDC_PORT_NAME,
                                     IDC_PORT_BUTTON,   IDC_SETUP_BUTTON, IDC_LOGO_BUTTON,  IDC_TEST_BUTTON,
                                     IDC_VERSION_BUTTON, IDC_HELP_BUTTON, IDC_EXIT_BUTTON};

// Gives null for a page without a window in the frame, such as PortDialog; ShowOnlyPage then
// leaves everything as it is.
HWND PageOf(const Utility& u, FramePage page) {
  switch (page) {
    case FramePage::Setup: return u.setupPage;
    case FramePage::Logo: return u.logoPage;
    case FramePage::Test: return u.testPage;
    default: return nullptr;
  }
}

void ShowOnlyPage(Utility& u, FramePage page) {
  HWND next = PageOf(u, page);
  if (!next || u.shownPage == next) return;
  if (u.shownPage) ShowWindow(u.shownPage, SW_HIDE);
  ShowWindow(next, SW_SHOW);
  // Pumped before the two fields change, so handlers that run in here still see the old page as
  // the current one.
  u.pacer.PumpMessages();
  u.shownPage = next;
  u.page = page;
}

void SwitchToPage(Utility& u, FramePage page) {
  if (u.page == page && u.shownPage == PageOf(u, page)) return;
  HWND focus = GetFocus();
  ShowOnlyPage(u, page);
  // Hiding the old page can disturb the focus, so it goes back to where it was, usually the button
  // just pressed.
  if (focus) SetFocus(focus);
}

HWND CreatePage(Utility& u, HWND parent, int id, DLGPROC procedure, bool show) {
  HWND page = CreateDialogParamW(u.instance, MAKEINTRESOURCEW(id), parent, procedure, 0);
  if (!page) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  // The page starts at a quarter of the parent's width, to the right of the buttons: a client
  // width of 800 gives x 200. SWP_NOSIZE keeps the size from the template, so the zero width and
  // height are ignored.
  SetWindowPos(page, nullptr, client.right / 4, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(page, show ? SW_SHOW : SW_HIDE);
  return page;
}

// The host receives addresses of the utility's own fields, so the page shares the selection,
// switches, settings and connection state with the rest of the program. The utility must outlive
// the page, and its ports and exchanges must be built before this runs.
HWND CreateLogo(Utility& u, HWND parent) {
  LogoPageHost host;
  host.resources = u.instance;
  host.mainWindow = u.mainWindow;
  host.font = u.uiFont;
  host.texts = &u.texts;
  host.languageSlot = &u.slot;
  host.osKind = u.osKind;
  host.programFolder = u.folder;
  host.ports = u.ports.get();
  host.selection = &u.selection;
  host.switches = &u.switches;
  host.statusCheckSetting = u.ini.statusCheck;
  host.errorAuto = &u.errorAuto;
  host.exchanges = u.exchanges.get();
  host.settings = &u.settings;
  host.busy = &u.busy;
  host.connected = &u.connected;
  HWND page = CreateLogoPage(parent, host);
  if (!page) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  SetWindowPos(page, nullptr, client.right / 4, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return page;
}

// Logo settings: the page, its list the first time, and the printer's logos while unread.
void ShowLogoPage(Utility& u) {
  LogoPageFlags* flags = LogoPageFlagsOf(u.logoPage);
  if (!flags) return;
  // Returns early only when the page is in view and has nothing to read. When it is in view,
  // connected and the registered size is still unknown, ShowOnlyPage changes nothing and the
  // contents call does the work.
  if (u.page == FramePage::Logo && u.shownPage == u.logoPage && (!u.connected || flags->registeredSizeKnown)) return;
  HWND focus = GetFocus();
  ShowOnlyPage(u, FramePage::Logo);
  ShowLogoPageContents(u.logoPage);
  if (focus) SetFocus(focus);
}

void InitMainPage(Utility& u, HWND dialog) {
  // CreateDialogParamW has not returned yet, so the handle is stored here for the code below that
  // works through u.mainPage.
  u.mainPage = dialog;
  u.picture = ImageList_Create(139, 68, ILC_MASK | ILC_COLOR24, 1, 0);
  if (HBITMAP bitmap = LoadBitmapW(u.instance, MAKEINTRESOURCEW(IDB_MAIN_PICTURE))) {
    // White becomes the transparent colour. The image list keeps its own copy of the picture, so
    // the bitmap can be deleted.
    ImageList_AddMasked(u.picture, bitmap, RGB(255, 255, 255));
    DeleteObject(bitmap);
  }
  // Hiding the button also closes the page to its command, because MainPageDlgProc tests the
  // button's visibility first.
  if (!u.ini.printerTest) ShowWindow(GetDlgItem(dialog, IDC_TEST_BUTTON), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_HELP_BUTTON), SW_HIDE);
  SetUiFont(u.mainWindow, u.uiFont);
  SetUiFont(dialog, u.uiFont);
  for (int id : kMainPageControls) SetUiFont(GetDlgItem(dialog, id), u.uiFont);
  ApplyMainPageTexts(u);
  u.page = FramePage::Setup;
  u.setupPage = CreatePage(u, dialog, IDD_SETUP_PAGE, PrinterSetupDialogProc, true);
  u.shownPage = u.setupPage;
  // Each page is created only when the one before it succeeded, so one failure leaves the later
  // handles null.
  if (u.setupPage) u.logoPage = CreateLogo(u, dialog);
  if (u.logoPage) u.testPage = CreatePage(u, dialog, IDD_TEST_PAGE, TestPageProc, false);
  // Only the message is shown here; CreateMainWindow then finds a null handle and ends the start.
  if (!u.setupPage || !u.logoPage || !u.testPage) u.Show(kErrorStyle, L"", -13, u.mainWindow);
  SetClassLongPtrW(dialog, GCLP_HICON,
                   reinterpret_cast<LONG_PTR>(LoadIconW(u.instance, MAKEINTRESOURCEW(IDI_UTILITY))));
}

void PaintPicture(Utility& u, HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  RECT label{}, page{};
  GetWindowRect(GetDlgItem(dialog, IDC_PRINTER_NAME), &label);
  GetWindowRect(dialog, &page);
  // The picture stands at 0.375 of the distance from the page's left edge to the printer name: a
  // name 200 pixels in puts it at x 75.
  if (u.picture) ImageList_Draw(u.picture, 0, dc, static_cast<int>((label.left - page.left) * 0.375), 5, ILD_NORMAL);
  EndPaint(dialog, &paint);
}

void OpenManual(Utility& u) {
  HWND focus = GetFocus();
  const std::wstring manual = u.texts.Slot(u.slot).manualPath.empty()
                                  ? std::wstring()
                                  : Wide(u.texts.Slot(u.slot).manualPath);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(u.mainWindow, L"open", manual.c_str(), nullptr, nullptr, SW_SHOW));
  // ShellExecuteW reports success with a value above 32. Values 2 and 3 mean that the file or the
  // path was not found and get their own message; the other failures share one.
  if (result == 2 || result == 3) {
    u.Show(kWarningStyle, L"", -2, u.mainWindow);
  } else if (result <= 32) {
    u.Show(kWarningStyle, L"", -28, u.mainWindow);
  }
  BringMainForward(u);
  SetFocus(focus);
}

void ShowVersion(Utility& u) {
  HWND focus = GetFocus();
  const std::u16string text =
      FormatText(u"%s%s\n\n%s\n%s", {u.Text(u"MSG Data", u"INF_VERSION"), u.Text(u"MSG Data", u"INF_VERSION_NO240"),
                                     U16(u.legalNotice), u.Text(u"MSG Data", u"INF_ALL_RIGHT")});
  ShowMessage(u.Messages(), kNoticeStyle, Wide(text), 0, 0, u.mainWindow);
  SetFocus(focus);
}

void PortSettings(Utility& u) {
  const FramePage remembered = u.page;
  RunPortDialog(u);
  UpdateWindow(u.mainWindow);
  u.page = remembered;
  const LogoPageFlags* flags = LogoPageFlagsOf(u.logoPage);
  // The dialog may have made the connection while the logo page was in view; its contents are then
  // read now, without waiting for another press of the logo button.
  if (remembered == FramePage::Logo && u.connected && flags && !flags->registeredSizeKnown) ShowLogoPage(u);
  // The focus leaves the port button for the button of the page in view.
  const int button = remembered == FramePage::Logo ? IDC_LOGO_BUTTON
                     : remembered == FramePage::Test ? IDC_TEST_BUTTON
                                                     : IDC_SETUP_BUTTON;
  SetFocus(GetDlgItem(u.mainPage, button));
}

// The page dialog a forwarded command belongs to.
HWND CommandOwner(const Utility& u, int id) {
  // The range test needs the resource ids from IDC_EXPORT to IDC_REVERT to stay consecutive. A
  // command whose page isn't current gets null, and the caller reports it as not handled.
  if (id >= IDC_EXPORT && id <= IDC_REVERT) return u.page == FramePage::Setup ? u.setupPage : nullptr;
  if (id == IDC_SOUND_CHECK || id == IDC_PNE_SETTING) {
    // Index 3 is the hardware tab, as in OwnerWindow.
    return u.page == FramePage::Setup && u.currentTab == 3 ? u.tabs[3] : nullptr;
  }
  if (id >= 230 && id <= 241) return u.page == FramePage::Logo ? u.logoPage : nullptr;
  return nullptr;
}

INT_PTR CALLBACK MainPageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  Utility& u = App();
  switch (message) {
    case WM_INITDIALOG:
      InitMainPage(u, dialog);
      return TRUE;
    case WM_PAINT:
      PaintPicture(u, dialog);
      return TRUE;
    case WM_SETCURSOR: return KeepWaitCursorWhileBusy(u, dialog);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      switch (id) {
        case IDC_SETUP_BUTTON: SwitchToPage(u, FramePage::Setup); return TRUE;
        case IDC_TEST_BUTTON:
          // With the button hidden the command is still taken as handled, but the page doesn't
          // change.
          if (IsWindowVisible(GetDlgItem(dialog, IDC_TEST_BUTTON))) SwitchToPage(u, FramePage::Test);
          return TRUE;
        case IDC_LOGO_BUTTON: ShowLogoPage(u); return TRUE;
        case IDC_PORT_BUTTON: PortSettings(u); return TRUE;
        case IDC_HELP_BUTTON: OpenManual(u); return TRUE;
        case IDC_VERSION_BUTTON: ShowVersion(u); return TRUE;
        // Goes through WM_CLOSE so that the button asks the same question as the window's own
        // close box.
        case IDC_EXIT_BUTTON: SendMessageW(u.mainWindow, WM_CLOSE, 0, 0); return TRUE;
        default:
          if (HWND owner = CommandOwner(u, id)) {
            HWND control = GetDlgItem(owner, id);
            // A disabled control gets nothing, yet the command still counts as handled once its
            // owner is known.
            if (control && IsWindowEnabled(control)) SendMessageW(owner, WM_COMMAND, wParam, 0);
            return TRUE;
          }
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

HWND OwnerWindow(const Utility& u, TargetOwner owner) {
  switch (owner) {
    case TargetOwner::MainPage: return u.mainPage;
    case TargetOwner::SetupPage: return u.setupPage;
    case TargetOwner::HardwareTab: return u.tabs[3];
    case TargetOwner::LogoPage: return u.logoPage;
    case TargetOwner::TestPage: return u.testPage;
  }
  return nullptr;
}

void Accelerator(Utility& u, int command) {
  // The target carries its own conditions for tab, visibility and enabled state. The first one
  // that fails drops the key without a message and without moving the focus.
  const AcceleratorTarget target = AcceleratorTargetFor(command, u.page);
  if (target.action == TargetAction::None) return;
  if (target.needsHardwareTab && u.currentTab != 3) return;
  HWND owner = OwnerWindow(u, target.owner);
  HWND control = owner ? GetDlgItem(owner, target.control) : nullptr;
  if (!control) return;
  if (target.needsVisible && !IsWindowVisible(control)) return;
  if (target.needsEnabled && !IsWindowEnabled(control)) return;
  SetFocus(control);
  if (target.action == TargetAction::Press) {
    // The owner gets the same notification that a click on the control would send, so its usual
    // handler does the work.
    SendMessageW(owner, WM_COMMAND, MAKEWPARAM(target.control, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  } else if (target.action == TargetAction::CheckDrawer) {
    // Setting one drawer clears the other. CheckDlgButton sends no click notification, so both
    // states are written here.
    CheckDlgButton(owner, IDC_DRAWER1, target.control == IDC_DRAWER1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(owner, IDC_DRAWER2, target.control == IDC_DRAWER2 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CloseMainWindow(Utility& u) {
  HWND focus = GetFocus();
  // While work is under way the request is dropped, as the windows must not be destroyed beneath
  // it.
  if (!u.busy.Ready()) return;
  const int answer = u.Show(MB_YESNOCANCEL | MB_ICONQUESTION, u.Message(u"MSG_E_01"), 0, u.mainWindow);
  if (answer == IDCANCEL) {
    SetFocus(focus);
    return;
  }
  // Only a clear yes or no closes the program; any other result leaves it open with nothing saved.
  if (answer != IDYES && answer != IDNO) return;
  if (answer == IDYES) {
    // The choices are collected before the file is written, and while the page controls still
    // exist.
    CollectPageChoices(u);
    SettingsFileContext files = u.FileContext(u.mainWindow);
    SaveSettingsDataFile(files);
    // A failed save of the logo list is shown but doesn't keep the program open.
    if (const int result = SaveLogoListAtExit(u.logoPage)) u.Show(kWarningStyle, L"", result, u.mainWindow);
  }
  if (u.picture) ImageList_Destroy(u.picture);
  u.picture = nullptr;
  // Leads to WM_DESTROY, which posts the quit message that ends MessageLoop.
  DestroyWindow(u.mainWindow);
}

// Whether a control of the setup ring can take the focus.
HWND RingControl(const Utility& u, int id) {
  // Finds the window for an id: the exit button on the main page, the others on the current tab
  // first and then on the setup page. The result is null when none of them has it.
  if (id == kExitButton) return GetDlgItem(u.mainPage, id);
  if (u.currentTab >= 0 && u.currentTab < 5) {
    if (HWND control = GetDlgItem(u.tabs[u.currentTab], id)) return control;
  }
  return GetDlgItem(u.setupPage, id);
}

// True means that the key has been used and the hook swallows it. With Ctrl the tab changes;
// without it the focus moves one step along the ring.
bool SetupRingKey(Utility& u, bool shift, bool control) {
  if (control) {
    const int tab = NextTab(u.currentTab, shift);
    // Read before the change, which may move the focus. A focus on the tab strip stays with the
    // strip; otherwise it goes to the first usable control of the new tab.
    const bool tabHadFocus = GetFocus() == u.tabControl;
    SendMessageW(u.tabControl, TCM_SETCURFOCUS, tab, 0);
    // If the message above has not brought currentTab up to date, the setup page gets the
    // selection notice by hand, so that it shows the matching tab.
    if (u.currentTab != tab) {
      NMHDR notice{u.tabControl, IDC_SETUP_TABS, static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(u.setupPage, WM_NOTIFY, IDC_SETUP_TABS, reinterpret_cast<LPARAM>(&notice));
    }
    if (!tabHadFocus) {
      const auto focusable = [&](int id) {
        HWND c = RingControl(u, id);
        return c && IsWindowVisible(c) && IsWindowEnabled(c);
      };
      SetFocus(RingControl(u, FirstRingControl(u.currentTab, focusable)));
    }
    return true;
  }
  HWND focus = GetFocus();
  if (!focus) return false;
  const int id = GetDlgCtrlID(focus);
  // A window elsewhere may have the same id; unless the focus is on the ring's own control, the
  // key is left to its normal handling.
  if (RingControl(u, id) != focus) return false;
  // The test lets the step pass over controls that are missing, hidden or disabled.
  const auto next = SetupRingStep(u.currentTab, id, shift, [&](int candidate) {
    HWND c = RingControl(u, candidate);
    return c && IsWindowVisible(c) && IsWindowEnabled(c);
  });
  if (!next) return false;
  SetFocus(RingControl(u, *next));
  return true;
}

bool LogoPageTabKey(Utility& u, bool shift) {
  // Only a forward Tab from the exit button leads into the logo page; any other Tab follows the
  // normal dialog order.
  if (shift || !u.logoPage || GetFocus() != GetDlgItem(u.mainPage, IDC_EXIT_BUTTON)) return false;
  HWND list = GetDlgItem(u.logoPage, 1732);
  // The list takes the focus when it exists and is enabled, otherwise control 232 does.
  SetFocus(list && IsWindowEnabled(list) ? list : GetDlgItem(u.logoPage, 232));
  return true;
}

}  // namespace

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  // Bit 31 is set when a key is released, so one press of Tab acts once on the way down.
  const bool keyDown = (lParam & 0x80000000) == 0;
  // HC_ACTION leaves out messages that are only peeked at, which would move the focus a second
  // time. The active window test leaves Tab alone in the port dialog and in message boxes.
  if (code == HC_ACTION && wParam == VK_TAB && keyDown && u.mainWindow && GetActiveWindow() == u.mainWindow) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Returning 1 keeps the key from the message loop, where IsDialogMessageW would move the focus
    // again.
    if (u.page == FramePage::Setup && SetupRingKey(u, shift, control)) return 1;
    if (u.page == FramePage::Logo && !control && LogoPageTabKey(u, shift)) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  switch (message) {
    case WM_CREATE: {
      // CreateWindowExW has not returned yet, and the pages created below already need this
      // handle.
      u.mainWindow = window;
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_INTERNET_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                         ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
      InitCommonControlsEx(&controls);
      HWND page = CreateDialogParamW(u.instance, MAKEINTRESOURCEW(IDD_MAIN_PAGE), window, MainPageDlgProc, 0);
      if (page) {
        RECT client{};
        GetClientRect(page, &client);
        SetWindowPos(page, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
      }
      SetClassLongPtrW(window, GCLP_HICON,
                       reinterpret_cast<LONG_PTR>(LoadIconW(u.instance, MAKEINTRESOURCEW(IDI_UTILITY))));
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      CloseMainWindow(u);
      return 0;
    case WM_SETCURSOR:
      if (!u.busy.Ready()) {
        WaitCursor();
        return TRUE;
      }
      break;
    case WM_SIZE:
      // After a restore the focus is set 10 ms later, outside the size message; the timer is
      // stopped at its first tick.
      if (wParam == SIZE_RESTORED) SetTimer(window, kFocusTimer, 10, nullptr);
      return 0;
    case WM_TIMER:
      if (wParam == kFocusTimer) {
        KillTimer(window, kFocusTimer);
        if (u.savedFocus) SetFocus(u.savedFocus);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        ReinstallKeyboardHook(u);
        // A null focus is skipped, so the last known control stays remembered for WM_SETFOCUS.
        if (HWND focus = GetFocus()) u.savedFocus = focus;
      }
      return 0;
    case WM_SETFOCUS:
      if (u.savedFocus && IsWindow(u.savedFocus)) SetFocus(u.savedFocus);
      ReinstallKeyboardHook(u);
      return 0;
    case WM_KILLFOCUS:
      ReinstallKeyboardHook(u);
      return 0;
    case WM_SYSCOMMAND:
      ReinstallKeyboardHook(u);
      // The low four bits belong to the system and are masked off. The focus is noted before the
      // default handling minimises the window, and the timer set in WM_SIZE brings it back.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) u.savedFocus = GetFocus();
      break;
    case WM_COMMAND:
      // TranslateAcceleratorW is given the main window, so accelerator commands from every page
      // arrive here.
      if (LOWORD(wParam) >= 40000 && LOWORD(wParam) <= 40035) {
        Accelerator(u, LOWORD(wParam));
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void SetUiFont(HWND window, HFONT font) {
  // FALSE means that the control isn't redrawn at once.
  if (window && font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void ApplyMainPageTexts(Utility& u) {
  if (u.mainWindow) SetWindowTextW(u.mainWindow, Wide(u.Text(u"MainDlg", u"LABEL01")).c_str());
  SetDlgItemTextW(u.mainPage, IDC_PRINTER_LABEL, Wide(u.Text(u"MainDlg", u"LABEL02")).c_str());
  SetDlgItemTextW(u.mainPage, IDC_PORT_LABEL, Wide(u.Text(u"MainDlg", u"LABEL03")).c_str());
  const int buttons[] = {IDC_PORT_BUTTON, IDC_SETUP_BUTTON, IDC_LOGO_BUTTON, IDC_TEST_BUTTON,
                         IDC_VERSION_BUTTON, IDC_HELP_BUTTON, IDC_EXIT_BUTTON};
  for (int i = 0; i < 7; ++i) {
    // The keys run from BUTTUN01 to BUTTUN07 in the order of the array: i = 2 gives BUTTUN03 for
    // the logo button. Moving an entry would give the buttons each other's texts.
    std::u16string key = u"BUTTUN0";
    key += static_cast<char16_t>(u'1' + i);
    SetDlgItemTextW(u.mainPage, buttons[i], Wide(u.Text(u"MainDlg", key)).c_str());
  }
}

// The start-up and port dialog check: the model answers on the chosen port.
int CheckPrinterConnection(Utility& u) {
  return WithPrinterPort(u, [&](const std::wstring& name) { return u.exchanges->CheckPrinterModel(name, kModelAnswerName); });
}

void RunPortDialog(Utility& u) {
  const FramePage remembered = u.page;
  // Cleared first so that an OK from an earlier run cannot count for this one.
  u.portDialogOk = false;
  // While the dialog is open, the keyboard hook and CommandOwner find neither the setup nor the
  // logo page current and leave those pages alone.
  u.page = FramePage::PortDialog;
  DialogBoxParamW(u.instance, MAKEINTRESOURCEW(IDD_PORT_DIALOG), u.mainWindow, PortDialogProc, 0);
  u.page = remembered;
  // Without an OK the pages keep what they show.
  if (u.portDialogOk) FillAndSelectPages(u);
  if (u.portDialogOk && u.logoPage) SetLogoPageTexts(u.logoPage);
}

}  // namespace rz::utility
