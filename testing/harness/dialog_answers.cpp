#include "dialog_answers.h"

namespace rz::harness {
namespace {

thread_local DialogAnswers* g_answers = nullptr;

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// The dialog's message: the longest text of its static controls.
std::wstring MessageOf(HWND dialog) {
  std::wstring longest;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0) continue;
    std::wstring text = WindowText(child);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}

// A modal dialog of this thread: a dialog-class window with an owner and an OK, Cancel or Yes
// button. The property sheet under test has no owner and is left alone.
bool IsModalDialog(HWND window) {
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  return lstrcmpW(cls, L"#32770") == 0 && GetWindow(window, GW_OWNER) != nullptr &&
         (GetDlgItem(window, IDOK) || GetDlgItem(window, IDCANCEL) || GetDlgItem(window, IDYES));
}

}  // namespace

DialogAnswers::DialogAnswers() {
  g_answers = this;
  hook_ = SetWindowsHookExW(WH_CBT, &DialogAnswers::Hook, nullptr, GetCurrentThreadId());
}

DialogAnswers::~DialogAnswers() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_answers = nullptr;
}

LRESULT CALLBACK DialogAnswers::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_answers && IsModalDialog(reinterpret_cast<HWND>(wParam))) {
    g_answers->Answer(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DialogAnswers::Answer(HWND dialog) {
  shown_.push_back({MessageOf(dialog), WindowText(dialog)});
  Queued answer{IDOK, {}};
  if (!answers_.empty()) {
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  if (answer.before) answer.before(dialog);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
}

}  // namespace rz::harness
