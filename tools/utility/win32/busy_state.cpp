/*
 * Disables the registered pages and the caller's window during an exchange and enables them
 * afterwards, with ready_ false in between.
 */
#include "busy_state.h"

namespace rz::utility {

void BusyState::SetWindows(HWND mainWindow, std::vector<HWND> pages) {
  main_ = mainWindow;
  pages_ = std::move(pages);
}

void BusyState::EnableAll(HWND window, bool enable) {
  // When `window` is the main window itself, this step leaves it as it is.
  if (window && window != main_) EnableWindow(window, enable);
  for (HWND page : pages_) {
    if (page) EnableWindow(page, enable);
  }
}

void BusyState::EnterBusy(HWND window) {
  ready_ = false;
  EnableAll(window, false);
}

void BusyState::LeaveBusy(HWND window) {
  EnableAll(window, true);
  ready_ = true;
}

}  // namespace rz::utility
