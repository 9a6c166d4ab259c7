#pragma once
// The utility's busy state during an exchange: the frame's windows stay disabled meanwhile.
#include <windows.h>

#include <vector>

namespace rz::utility {

class BusyState {
 public:
  // The main window and the pages that an exchange disables (main, setup, logo and test pages
  // and the setup page's five tabs); the frame registers them as it creates them.
  void SetWindows(HWND mainWindow, std::vector<HWND> pages);
  bool Ready() const { return ready_; }
  void EnterBusy(HWND window);
  void LeaveBusy(HWND window);

 private:
  void EnableAll(HWND window, bool enable);

  HWND main_ = nullptr;
  std::vector<HWND> pages_;
  bool ready_ = true;
};

}  // namespace rz::utility
