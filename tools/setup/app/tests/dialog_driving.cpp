/*
 * Finds, fills and clicks the controls of a dialog that runs on the test's thread, by window
 * messages from a second thread. RunDriven starts that second thread, then blocks in DoModal; the
 * helpers that act on controls are called from the callback it runs there. A sent message returns
 * after the dialog's thread has handled it, so a test can read a result straight after an action;
 * ClickLater posts instead.
 */
#include "dialog_driving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "wait_until.h"
#include "window_search.h"

namespace rz::setup::testing {
namespace {

// The first visible window of `thread` for which `wanted` holds, once there is one.
HWND WaitForWindow(DWORD thread, const std::function<bool(HWND)>& wanted) {
  HWND found = nullptr;
  harness::WaitUntil([&] {
    found = harness::FindThreadWindow(thread, [&](HWND window) { return IsWindowVisible(window) && wanted(window); });
    return found != nullptr;
  });
  return found;
}

}  // namespace

// `done` frees the driver from both waits when the dialog closes, even if it was never seen. The
// join must come before the return, since the driver uses locals of this call by reference.
INT_PTR RunDriven(ModalDialog& dialog, const std::function<void(HWND)>& drive, bool whenCreated) {
  std::atomic<bool> done{false};
  std::thread driver([&] {
    const bool shown = harness::WaitUntil(
        [&] { return done || (dialog.Window() && (whenCreated || IsWindowVisible(dialog.Window()))); }, 60000);
    if (!shown) ADD_FAILURE() << "the dialog was not shown within 60 s";
    if (shown && !done) drive(dialog.Window());
    // A dialog that the drive left open would hold the test until its time-out: cancel it, with a trace.
    if (!harness::WaitUntil([&] { return done.load(); }, 90000)) {
      ADD_FAILURE() << "the dialog was still open 90 s after the drive";
      PostMessageW(dialog.Window(), WM_COMMAND, IDCANCEL, 0);
    }
  });
  const INT_PTR result = dialog.DoModal(nullptr);
  done = true;
  driver.join();
  return result;
}

std::vector<std::wstring> BoxTexts(const harness::MessageBoxAnswers& answers) {
  std::vector<std::wstring> texts;
  for (const auto& box : answers.Boxes()) texts.push_back(box.text);
  return texts;
}

void Select(HWND dialog, int id, const std::string& text) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, at, 0);
  // CB_SETCURSEL raises no CBN_SELCHANGE itself; without this message the dialog would not react
  // to the new choice.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ClickLater(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string Text(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Goes through WM_CHAR so that the edit's own handling sees each character; the backspace deletes
// the selected old text.
void Type(HWND dialog, int id, const std::string& text, bool replace) {
  HWND edit = GetDlgItem(dialog, id);
  if (replace) SendMessageA(edit, EM_SETSEL, 0, -1);
  if (replace) SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
}

// The message goes straight to the control; the real focus stays where it is.
void LeaveControl(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), WM_KILLFOCUS, 0, 0); }

void ClickSpin(HWND dialog, int id, bool up) {
  HWND spin = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(spin, &r);
  // A quarter or three quarters down the control: 5 or 15 for a height of 20.
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(spin, WM_LBUTTONUP, 0, at);
}

HWND WaitForDialog(DWORD thread, const std::string& caption) {
  return WaitForWindow(thread, [&](HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return caption == text;
  });
}

HWND WaitForDialogWith(DWORD thread, int id) {
  return WaitForWindow(thread, [id](HWND window) { return GetDlgItem(window, id) != nullptr; });
}

}  // namespace rz::setup::testing
