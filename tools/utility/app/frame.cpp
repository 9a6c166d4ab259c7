// The program's start-up, message loop and end.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <new>

#include "discovery.h"
#include "kwlink/kw_library.h"
#include "resource_ids.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

namespace {

std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Both kinds of slash count, so C:\Tools\app.exe gives C:\Tools; a bare file name gives the
// current folder.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

bool RegisterMainWindowClass(Utility& u) {
  // InstallKeyboardHook later limits its hook to this thread, so the id must be set before the
  // window exists.
  u.threadId = GetCurrentThreadId();
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = u.instance;
  wc.hIcon = LoadIconW(u.instance, MAKEINTRESOURCEW(IDI_UTILITY));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kUtilityName;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// False when another copy runs: it is brought forward.
bool TakeSingleInstance(Utility& u) {
  u.mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  if (!u.mutex) return false;
  // The zero timeout only tests the mutex. WAIT_ABANDONED also makes this copy the owner: the
  // earlier one ended without releasing it.
  const DWORD wait = WaitForSingleObject(u.mutex, 0);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;
  // This copy doesn't own the mutex, so it closes the handle without releasing it and clears the
  // field.
  CloseHandle(u.mutex);
  u.mutex = nullptr;
  u.Show(kWarningStyle, L"", -1, nullptr);
  const std::wstring title = Wide(u.Text(u"MainDlg", u"LABEL01"));
  if (HWND other = FindWindowW(kUtilityName, title.c_str())) {
    // This is the dialog last active in the other copy, or its main window when no dialog is open.
    HWND popup = GetLastActivePopup(other);
    SetForegroundWindow(popup);
    ShowWindow(popup, SW_RESTORE);
  }
  return false;
}

// 0 on an unusable system (shown when it is an unknown Windows 98).
bool ReadOsKind(Utility& u) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
    // A system that refuses the extended structure is asked again with the size of the basic one,
    // whose fields come first in both.
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return false;
  }
  if (info.dwPlatformId == VER_PLATFORM_WIN32s) return false;
  const OsPlatform platform = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? OsPlatform::NT : OsPlatform::Windows9x;
  u.osKind = OsKindOf(platform, info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
  // Only the 9x branch stops on kind 0; an NT system with kind 0 goes on.
  if (platform == OsPlatform::Windows9x && u.osKind == 0) {
    u.Show(kErrorStyle, u.Message(u"INF_UNKNOWN_OS"), 0, nullptr);
    return false;
  }
  return true;
}

bool BindLanLibrary(Utility& u) {
  const std::wstring path = u.folder + L"\\" + kLanLibraryFile;
  // With the full path, this flag makes the search for the library's own dependencies start in its
  // folder.
  u.kwModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  bool ok = u.kwModule != nullptr && kwlink::BindKwFunctions(u.kwModule, u.kw);
  if (ok && u.kw.KwStartup(u.instance) == 0) {
    // The clean-up has to happen here after a failed start, because ReleaseRun skips the library
    // once kwModule is null.
    u.kw.KwCleanup();
    ok = false;
  }
  if (!ok) {
    if (u.kwModule) FreeLibrary(u.kwModule);
    u.kwModule = nullptr;
    u.Show(kWarningStyle, u.Message(u"MSG_U_02"), 0, nullptr);
  }
  return ok;
}

HFONT CreateUiFont() {
  wchar_t fonts[MAX_PATH] = {};
  // The gothic face stays the choice when the fonts folder cannot be found; the other one is taken
  // only when both files are missing.
  bool gothic = true;
  if (SHGetSpecialFolderPathW(nullptr, fonts, CSIDL_FONTS, FALSE) && fonts[0]) {
    const std::wstring folder = fonts;
    gothic = GetFileAttributesW((folder + L"\\msgoth04.ttc").c_str()) != INVALID_FILE_ATTRIBUTES ||
             GetFileAttributesW((folder + L"\\msgothic.ttc").c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  return CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     gothic ? L"MS UI GOTHIC" : L"\xFF2D\xFF33 \xFF30\x660E\x671D");
}

bool CreateMainWindow(Utility& u, int showCommand) {
  const std::wstring title = Wide(u.Text(u"MainDlg", u"LABEL01"));
  // WM_CREATE runs inside this call and builds the main page with its child pages, so their
  // handles can be tested right after it.
  u.mainWindow = CreateWindowExW(0, kUtilityName, title.c_str(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0,
                                 0, nullptr, nullptr, u.instance, nullptr);
  // The logo page needs no test of its own: the test page is created only after it, so a missing
  // logo page fails here as well.
  if (!u.mainWindow || !u.mainPage || !u.setupPage || !u.testPage) return false;
  for (HWND tab : u.tabs) {
    if (!tab) return false;
  }
  std::vector<HWND> pages{u.mainPage, u.setupPage, u.logoPage, u.testPage};
  pages.insert(pages.end(), u.tabs.begin(), u.tabs.end());
  u.busy.SetWindows(u.mainWindow, pages);
  u.exchanges->SetProgressUi({u.instance, u.mainWindow, &u.busy, title, u.uiFont});
  ShowWindow(u.mainPage, SW_SHOW);
  RECT client{};
  GetClientRect(u.mainPage, &client);
  const int width = client.right, height = client.bottom;
  // The window was created with no size; it now takes the page's size and the middle of the
  // screen. A page 600 wide on a 1920 screen starts at x 660.
  SetWindowPos(u.mainWindow, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);
  ShowWindow(u.mainWindow, showCommand);
  UpdateWindow(u.mainWindow);
  u.accelerators = LoadAcceleratorsW(u.instance, MAKEINTRESOURCEW(IDA_UTILITY));
  return true;
}

void StartupCheck(Utility& u) {
  if (u.selection.kind == PortKind::None) return;
  WaitCursor();
  u.busy.EnterBusy(u.mainWindow);
  // On failure the flags stay as they were, and Run goes by needPortDialog to decide whether to
  // open the port dialog.
  if (CheckPrinterConnection(u) == 0) {
    const WindowsPrinterRecord* printer = u.selection.SelectedWindowsPrinter();
    if (u.selection.kind == PortKind::Win && printer && printer->portClass != kClassLan) {
      u.exchanges->SendToPrinter(23, {});
    }
    u.connected = true;
    u.needPortDialog = false;
  }
  // Both outcomes pass here, so each EnterBusy has its LeaveBusy.
  u.busy.LeaveBusy(u.mainWindow);
  ArrowCursor();
}

int MessageLoop(Utility& u) {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Accelerators come first, before a dialog can take the key for itself.
    if (u.mainWindow && u.accelerators && TranslateAcceleratorW(u.mainWindow, u.accelerators, &msg)) continue;
    std::vector<HWND> dialogs(u.tabs.begin(), u.tabs.end());
    dialogs.insert(dialogs.end(), {u.tabControl, u.mainPage, u.setupPage, u.logoPage, u.testPage});
    bool handled = false;
    for (HWND dialog : dialogs) {
      // IsDialogMessageW dispatches what it accepts, so the first dialog that takes the message
      // ends the search and the message must not be dispatched again.
      if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) {
        handled = true;
        break;
      }
    }
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

void InstallKeyboardHook(Utility& u) {
  if (!u.keyboardHook) u.keyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHookProc, nullptr, u.threadId);
}

// Fits a start that stopped halfway: each handle is tested before its release and cleared after
// it, so a second call does nothing. The library is cleaned up before it is unloaded, and the
// mutex must be released on the thread that took it.
void ReleaseRun(Utility& u) {
  if (u.kwModule) {
    u.kw.KwCleanup();
    FreeLibrary(u.kwModule);
    u.kwModule = nullptr;
  }
  if (u.keyboardHook) UnhookWindowsHookEx(u.keyboardHook);
  u.keyboardHook = nullptr;
  if (u.uiFont) DeleteObject(u.uiFont);
  u.uiFont = nullptr;
  if (u.mutex) {
    ReleaseMutex(u.mutex);
    CloseHandle(u.mutex);
    u.mutex = nullptr;
  }
}

int Run(Utility& u, int showCommand) {
  const std::wstring executable = ExecutablePath();
  u.folder = u.options.programFolder.empty() ? FolderOf(executable) : u.options.programFolder;
  ReadLegalNotice(executable, u.legalNotice);
  LoadUtilityState(u);
  if (!RegisterMainWindowClass(u)) return 0;
  // ReleaseRun isn't needed on this path: TakeSingleInstance has let go of its mutex handle, and
  // no library, hook or font is held yet.
  if (!TakeSingleInstance(u)) return 0;
  if (!ReadOsKind(u) || !BindLanLibrary(u)) {
    ReleaseRun(u);
    return 0;
  }
  // The port layer, the exchanges built on it and the font must all exist before CreateMainWindow,
  // because the logo page receives them during WM_CREATE. The layer gets the first 12 characters
  // of the driver name.
  u.ports = std::make_unique<PortLayer>(u.selection, u.serial, u.switches, u.pacer, &u.kw,
                                        std::wstring(kModelDriverName, kModelDriverName + 12), u.NoneText());
  u.ports->SetPortSeam(u.options.seam);
  if (u.options.waits) u.ports->SetWaits(*u.options.waits);
  if (u.options.pauseClock) u.pacer.SetPauseClock(u.options.pauseClock);
  u.exchanges = std::make_unique<PrinterExchanges>(*u.ports, u.serial, u.settings);
  u.uiFont = CreateUiFont();
  if (!CreateMainWindow(u, showCommand)) {
    if (u.mainWindow) DestroyWindow(u.mainWindow);
    ReleaseRun(u);
    return 0;
  }
  u.savedFocus = GetDlgItem(u.mainPage, IDC_SETUP_BUTTON);
  StartupCheck(u);
  ShowPrinterAndPort(u);
  if (u.needPortDialog) {
    RunPortDialog(u);
    UpdateWindow(u.mainWindow);
    // The dialog is offered once at start-up, whether or not it ends with OK.
    u.needPortDialog = false;
  }
  SetFocus(u.savedFocus);
  // Has no effect if a focus or activation message has already installed the hook.
  InstallKeyboardHook(u);
  const int exitCode = MessageLoop(u);
  ReleaseRun(u);
  return exitCode;
}

}  // namespace

void ReinstallKeyboardHook(Utility& u) {
  // Removing the hook and setting it again puts it back at the front of the thread's hook chain.
  if (u.keyboardHook) UnhookWindowsHookEx(u.keyboardHook);
  u.keyboardHook = nullptr;
  InstallKeyboardHook(u);
}

void WaitCursor() { SetStockCursor(32514); }
void ArrowCursor() { SetStockCursor(32512); }

INT_PTR KeepWaitCursorWhileBusy(Utility& u, HWND dialog) {
  if (u.busy.Ready()) return FALSE;
  WaitCursor();
  // A dialog procedure's own TRUE only says that the message was handled; the answer to
  // WM_SETCURSOR goes through DWLP_MSGRESULT, where TRUE stops further cursor handling.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
  return TRUE;
}

void BringMainForward(Utility& u) {
  if (u.mainWindow) SetForegroundWindow(u.mainWindow);
}

int UnderProgressWindow(Utility& u, const std::wstring& text, const std::function<int()>& work) {
  ProgressDialog progress(u.instance, u.mainWindow, u.busy, Wide(u.Text(u"MainDlg", u"LABEL01")), text, u.uiFont);
  // Pumping once lets the progress window paint before work holds up the thread.
  u.pacer.PumpMessages();
  return work();
}

int RunUtility(HINSTANCE instance, int showCommand, const UtilityOptions& options) {
  auto app = std::make_unique<Utility>();
  app->options = options;
  app->instance = instance;
  // The window procedures fetch the utility through App(), and they already run while Run creates
  // the window.
  SetApp(app.get());
  int exitCode = 0;
  try {
    exitCode = Run(*app, showCommand);
  } catch (const std::bad_alloc&) {
    app->Show(kErrorStyle, L"", -13, nullptr);
    // The exception has skipped the releases in Run, so whatever was held by then is let go here.
    ReleaseRun(*app);
    exitCode = 0;
  }
  // Cleared while the object still exists, as it is destroyed on return.
  SetApp(nullptr);
  return exitCode;
}

}  // namespace rz::utility
