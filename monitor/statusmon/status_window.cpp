/*
 * Runs the status window: a dialog that copies the shared status block twice a second and moves
 * between the screen and the notification area. DialogProc ties the dialog to its object and
 * passes messages to Handle. The timer calls Refresh, which updates the codes and controls, and
 * OnTimer then reacts to the change between the previous and the current code. Minimising leads
 * through WM_SIZE to ToTray, and a double click on the icon leads through OnTray back to the
 * screen. inTray_ records whether the icon is present and must change together with it.
 */
#include "status_window.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "resource.h"
#include "shared_status_block.h"
#include "start_check.h"
#include "status_texts.h"
#include "tray_menu.h"
#include "win32/text.h"

namespace rz::zenqstm {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 500;
constexpr UINT kTrayIconId = 1;
constexpr int kPlacementMargin = 10;
constexpr int kCancelWaits = 100;
constexpr DWORD kCancelWaitMs = 100;
constexpr int kErrorCodeStart = 300;
constexpr int kMinimiseCommand = 0x7F01;  // posted to minimise after creation

std::wstring FromBlock(std::string_view text) { return win32::AnsiToUtf16(text); }

// Cuts the text to size - 1 characters and does not write the last element. The target must
// therefore already hold a zero there to stay terminated.
void CopyText(wchar_t* to, std::size_t size, const std::wstring& text) { std::wcsncpy(to, text.c_str(), size - 1); }

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

StatusWindow::StatusWindow(HINSTANCE instance, monitor::SharedStatusBlock& block)
    : instance_(instance), block_(block), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

bool StatusWindow::Create() {
  monitor::StatusBlock block{};
  block_.Read(block);
  // Must be set before the dialog is created, because OnInit runs inside CreateDialogParamW and
  // reads it.
  displayMode_ = block.displayMode;
  dialog_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_STATUS), nullptr, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  if (!dialog_) return false;
  if (displayMode_ == monitor::kDisplayMinimised) {
    ShowWindow(dialog_, SW_MINIMIZE);
  } else if (displayMode_ == monitor::kDisplayOnlyErrors) {
    // currentCode_ is already filled in here, as OnInit refreshed it during creation.
    if (currentCode_ >= kErrorCodeStart) {
      ShowWindow(dialog_, SW_SHOWNORMAL);
      SetForegroundWindow(dialog_);
    } else {
      ShowWindow(dialog_, SW_MINIMIZE);
    }
  } else {
    ShowWindow(dialog_, SW_SHOWNORMAL);
    // Making the window topmost and at once undoing it brings it above the others without keeping
    // it there.
    SetWindowPos(dialog_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(dialog_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(dialog_);
  }
  return true;
}

void StatusWindow::Run() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on an error, and both end the loop.
  while (!ended_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles Tab, Enter and Escape for the dialog; messages it has consumed must not be
    // dispatched again.
    if (!IsDialogMessageW(dialog_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (IsWindow(dialog_)) DestroyWindow(dialog_);
}

INT_PTR CALLBACK StatusWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<StatusWindow*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    // Stored here because OnInit needs the handle before CreateDialogParamW has returned it.
    self->dialog_ = dialog;
    self->OnInit();
    return TRUE;
  }
  auto* self = reinterpret_cast<StatusWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG, when no object is attached yet; they get the
  // default handling.
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR StatusWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registering the message gives 0 on failure, which is also the number of WM_NULL, so 0 must not
  // match.
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    // The shell restarted: the tray icon is gone until added again.
    if (inTray_ && !TrayIcon(NIM_ADD)) Restore();
    return TRUE;
  }
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return TRUE;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED && !inTray_) ToTray();
      return FALSE;
    case WM_QUERYOPEN:
      Restore();
      // A dialog procedure answers this message through DWLP_MSGRESULT. TRUE there lets Windows
      // open the minimised window.
      SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case kTrayMessage:
      OnTray(lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK_STATUS:
        case IDCANCEL:
        case kMinimiseCommand:
          Minimise();
          return TRUE;
        case IDCANCEL_JOB:
          CancelJob();
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Without this the icon would stay in the notification area after the window is gone.
      if (inTray_) TrayIcon(NIM_DELETE);
      KillTimer(dialog_, kTimerId);
      ended_ = true;
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

void StatusWindow::OnInit() {
  Refresh();
  // Posted and not called directly, so that it is handled after the creation has finished.
  if (displayMode_ == monitor::kDisplayMinimised) PostMessageW(dialog_, WM_COMMAND, kMinimiseCommand, 0);
  const std::wstring title = L"StatusMonitor : " + std::wstring(printerName_);
  SetWindowTextW(dialog_, title.c_str());
  SetClassLongPtrW(dialog_, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconW(instance_, MAKEINTRESOURCEW(IDI_STATUS_ONLINE))));
  // Each removal by position moves the later items up, so the order of this list matters.
  if (HMENU system = GetSystemMenu(dialog_, FALSE)) {
    for (UINT position : {0u, 1u, 2u, 4u}) RemoveMenu(system, position, MF_BYPOSITION);
  }
  trayIconId_ = IDI_STATUS_ONLINE;
  SetTimer(dialog_, kTimerId, kTimerMs, nullptr);
  Place();
}

void StatusWindow::Place() {
  monitor::StatusBlock block{};
  block_.TryRead(block);
  RECT work{}, window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(dialog_, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  RECT inner{work.left + kPlacementMargin, work.top + kPlacementMargin, work.right - kPlacementMargin,
             work.bottom - kPlacementMargin};
  const POINT at{block.windowX, block.windowY};
  int x, y;
  // Only the top left corner is tested. In a work area from 0 to 1920, x must lie from 10 to 1909;
  // otherwise a window 400 wide is centred at (1920 - 400) / 2 = 760. A window larger than the
  // area starts at its edge.
  if (PtInRect(&inner, at)) {
    x = at.x;
    y = at.y;
  } else {
    x = width > work.right - work.left ? work.left : work.left + (work.right - work.left - width) / 2;
    y = height > work.bottom - work.top ? work.top : work.top + (work.bottom - work.top - height) / 2;
  }
  SetWindowPos(dialog_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void StatusWindow::SetText(int control, const wchar_t* text) { SetDlgItemTextW(dialog_, control, text); }

// Moves the current code to the previous one at each successful read, so a change is visible only
// until the next one. The first successful call differs: it takes over title_ and leaves the
// caption alone.
void StatusWindow::Refresh() {
  monitor::StatusBlock block{};
  if (!block_.TryRead(block)) return;  // busy: the copy read last stays shown
  if (!initialised_) CopyText(title_, 512, FromBlock(monitor::FieldText(block.title)));
  CopyText(portName_, 512, FromBlock(monitor::FieldText(block.portName)));
  CopyText(printerName_, 512, FromBlock(monitor::FieldText(block.printerName)));
  previousCode_ = currentCode_;
  currentCode_ = block.status;
  minimiseAsked_ = block.displayMode == monitor::kDisplayMinimised;

  const StatusText text = FormatStatusText(currentCode_);
  if (text.icon != shownIcon_) {
    SendDlgItemMessageW(dialog_, IDC_STATUS_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(instance_, MAKEINTRESOURCEW(text.icon))), 0);
    shownIcon_ = text.icon;
  }
  // Written only when it changes, since setting it at every tick would throw a reader who has
  // scrolled back to the first line.
  if (std::wcscmp(message_, Wide(text.text)) != 0 || !initialised_) {
    CopyText(message_, 2048, Wide(text.text));
    SetText(IDC_MESSAGE, message_);
    // Shown from its first line, nothing selected.
    SendDlgItemMessageW(dialog_, IDC_MESSAGE, EM_SETSEL, 0, 0);
    SendDlgItemMessageW(dialog_, IDC_MESSAGE, EM_SCROLLCARET, 0, 0);
  }
  CopyText(statusLine_, 512, Wide(text.statusLine));
  EnableWindow(GetDlgItem(dialog_, IDOK_STATUS), text.okEnabled);
  const std::wstring title = std::wstring(printerName_) + L" " + portName_ + L" Status Monitor";
  if (initialised_) SetWindowTextW(dialog_, title.c_str());
  SetText(IDC_USER, FromBlock(monitor::FieldText(block.userName)).c_str());
  SetText(IDC_DOCUMENT, FromBlock(monitor::FieldText(block.documentName)).c_str());
  initialised_ = true;
}

void StatusWindow::OnTimer() {
  Refresh();
  const int trayIcon = TrayIconFor(currentCode_);
  if (inTray_ && trayIcon != trayIconId_) {
    trayIconId_ = trayIcon;
    TrayIcon(NIM_MODIFY);
  } else if (inTray_) {
    TrayIcon(NIM_MODIFY);  // the tip follows the status line
  }
  // While the block asks for it, this also repeats an attempt to enter the tray that failed
  // earlier.
  if (minimiseAsked_ && !inTray_) Minimise();
  if (displayMode_ == monitor::kDisplayOnlyErrors) {
    // Acts on the change, not on the state: going from 0 to 302 opens the window once, and a
    // lasting 302 does not open it again. As the code has changed, OnTray skips the start check.
    if (currentCode_ >= kErrorCodeStart && currentCode_ != previousCode_) {
      OnTray(WM_LBUTTONDBLCLK);
    } else if (currentCode_ < kErrorCodeStart && previousCode_ >= kErrorCodeStart) {
      Minimise();
    }
  }
}

bool StatusWindow::TrayIcon(DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = dialog_;
  data.uID = kTrayIconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(trayIconId_));
  // The structure was zeroed, so a tip cut at 63 characters is still terminated.
  std::wcsncpy(data.szTip, statusLine_, 63);
  return Shell_NotifyIconW(action, &data) != FALSE;
}

// Minimising a normal window brings WM_SIZE, which calls ToTray. A window that is already
// minimised, because no icon could be added, goes there directly.
void StatusWindow::Minimise() {
  if (inTray_) return;
  if (IsIconic(dialog_)) {
    ToTray();
  } else {
    ShowWindow(dialog_, SW_MINIMIZE);
  }
}

// Minimised: into the tray. Without a tray the window stays on the taskbar, so that it can
// still be restored.
void StatusWindow::ToTray() {
  // The icon is chosen first because TrayIcon loads the one named by trayIconId_. The window is
  // hidden only once the icon exists.
  trayIconId_ = TrayIconFor(currentCode_);
  if (!TrayIcon(NIM_ADD)) return;
  ShowWindow(dialog_, SW_HIDE);
  inTray_ = true;
}

void StatusWindow::ChooseDefaultButton() {
  const int button = CancelIsDefaultFor(currentCode_) ? IDCANCEL_JOB : IDOK_STATUS;
  SendMessageW(dialog_, DM_SETDEFID, button, 0);
  // Focus moves along with the default, because Enter presses the button that has the focus.
  SetFocus(GetDlgItem(dialog_, button));
}

void StatusWindow::Restore() {
  if (inTray_) TrayIcon(NIM_DELETE);
  inTray_ = false;
  SetForegroundWindow(dialog_);
  ChooseDefaultButton();
}

void StatusWindow::OnTray(LPARAM event) {
  if (event == WM_LBUTTONDBLCLK) {
    // The start check may show a message box, whose own message loop lets the timer and tray
    // messages through. The flag keeps a second check from starting meanwhile.
    if (checking_) return;
    // Kept in a local variable because a refresh during the check can alter both codes.
    const bool changed = currentCode_ != previousCode_;
    if (!changed) {
      checking_ = true;
      const StartCheckOutcome check = RunStartCheck(dialog_, block_);
      checking_ = false;
      if (check.result == 2) {
        DestroyWindow(dialog_);
        return;
      }
      if (check.result == 1) return;
      // Matches the status the check wrote to the block. With both codes at 100, reading 100 next
      // does not count as a change.
      if (check.wakeUpPrinted) currentCode_ = previousCode_ = 100;
    }
    if (inTray_) TrayIcon(NIM_DELETE);
    inTray_ = false;
    ShowWindow(dialog_, SW_SHOWNOACTIVATE);
    if (changed) {
      SetForegroundWindow(dialog_);
      ChooseDefaultButton();
    }
  } else if (event == WM_RBUTTONDOWN) {
    ShowTrayMenu();
  }
}

void StatusWindow::ShowTrayMenu() {
  HMENU menu = CreateTrayMenu();
  if (!menu) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground, the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(dialog_);
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, 0, dialog_, nullptr);
  DestroyMenu(menu);
  // The menu has its own message loop, in which the timer may already have brought the window
  // back. The choice then no longer applies.
  if (!inTray_) return;
  if (chosen == IDM_RESTORE) OnTray(WM_LBUTTONDBLCLK);
  if (chosen == IDM_EXIT) DestroyWindow(dialog_);
  if (chosen == IDM_CANCEL) CancelJob();
}

// Puts the request in the block and waits until the document name is empty, for at most 100 times
// 100 ms, or about 10 seconds. No messages are handled meanwhile, so the window does not react. It
// is minimised whether or not the name was cleared in time.
void StatusWindow::CancelJob() {
  block_.Update([](monitor::StatusBlock& b) { b.cancelRequest = monitor::kCancelRequested; });
  for (int i = 0; i < kCancelWaits; ++i) {
    monitor::StatusBlock block{};
    if (block_.TryRead(block) && monitor::FieldText(block.documentName).empty()) break;
    Sleep(kCancelWaitMs);
  }
  Minimise();
}

}  // namespace rz::zenqstm
