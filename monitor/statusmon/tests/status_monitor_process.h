#pragma once
#include <windows.h>

#include <string>

#include "child_process.h"
#include "wait_until.h"
#include "window_search.h"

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
    rz::harness::EndProcess(process_.hProcess);  // its wake-up job ends with the test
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
    return rz::harness::FindProcessWindow(process_.dwProcessId, [&](HWND window) {
      return rz::harness::ClassOf(window) == windowClass && (!visible || IsWindowVisible(window));
    });
  }

  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
};

}  // namespace rz::zenqstm::testing
