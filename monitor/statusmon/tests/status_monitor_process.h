#pragma once
#include <windows.h>

#include <string>

#include "wait_until.h"

namespace rz::zenqstm::testing {

// The text of a window of another process.
inline std::wstring TextOf(HWND window) {
  wchar_t text[4096] = {};
  SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
  return text;
}

// ZENQSTM run as the user runs it; ended with the test.
class StatusMonitorProcess {
 public:
  static constexpr int kMessage = 1060;
  static constexpr int kUser = 1050;
  static constexpr int kDocument = 1031;

  StatusMonitorProcess() = default;
  ~StatusMonitorProcess() {
    if (!process_.hProcess) return;
    if (!Ended()) TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
  }
  StatusMonitorProcess(const StatusMonitorProcess&) = delete;
  StatusMonitorProcess& operator=(const StatusMonitorProcess&) = delete;

  // Starts the program and waits for its window (null when it ended first).
  HWND Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + std::wstring(ZENQSTM_PATH) + L"\"";
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
      return nullptr;
    }
    CloseHandle(process_.hThread);
    rz::harness::WaitUntil([&] { return (dialog_ = FindDialog()) != nullptr || Ended(); });
    return dialog_;
  }
  bool Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }
  HWND Dialog() const { return dialog_; }
  std::wstring Field(int control) const { return TextOf(GetDlgItem(dialog_, control)); }
  bool InTray() const { return !IsWindowVisible(dialog_); }
  // The program's open pop-up menu (null when none is shown).
  HWND MenuWindow() const { return FindWindowOf(L"#32768", true); }

 private:
  HWND FindDialog() const { return FindWindowOf(L"#32770", false); }
  // A top-level window of the program of that class (only a visible one when `visible`).
  HWND FindWindowOf(const wchar_t* windowClass, bool visible) const {
    struct Search {
      DWORD pid;
      const wchar_t* windowClass;
      bool visible;
      HWND found;
    } search{process_.dwProcessId, windowClass, visible, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD pid = 0;
          GetWindowThreadProcessId(window, &pid);
          wchar_t className[16] = {};
          GetClassNameW(window, className, 16);
          if (pid == s->pid && std::wstring(className) == s->windowClass &&
              (!s->visible || IsWindowVisible(window))) {
            s->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
};

}  // namespace rz::zenqstm::testing
