#pragma once
#include <windows.h>

#include <atomic>
#include <thread>

namespace rz::zenqstm::testing {

// The shell's notification area as Shell_NotifyIcon reaches it: a "Shell_TrayWnd" window on a
// thread of its own that takes every request and counts them by kind.
class TrayStandin {
 public:
  TrayStandin();
  ~TrayStandin();
  TrayStandin(const TrayStandin&) = delete;
  TrayStandin& operator=(const TrayStandin&) = delete;

  bool Ready() const { return window_ != nullptr; }
  int Adds() const { return adds_; }
  int Deletes() const { return deletes_; }
  int Modifies() const { return modifies_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Run(HANDLE ready);

  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<int> adds_{0}, deletes_{0}, modifies_{0};
};

}  // namespace rz::zenqstm::testing
