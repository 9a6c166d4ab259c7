/*
 * Runs a window on its own thread that takes the taskbar's place and tallies notification-icon
 * requests. The constructor starts the thread and waits up to ten seconds for word that the window
 * exists or was not made. The window procedure counts on that thread, while other threads read the
 * atomic counters. The destructor posts WM_CLOSE, which leads through WM_DESTROY to WM_QUIT, ends
 * the message loop and lets the join return.
 */
#include "tray_standin.h"

#include <shellapi.h>

namespace rz::zenqstm::testing {

TrayStandin::TrayStandin() {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { Run(ready); });
  WaitForSingleObject(ready, 10000);
  CloseHandle(ready);
}

TrayStandin::~TrayStandin() {
  if (HWND window = window_) PostMessageW(window, WM_CLOSE, 0, 0);
  if (thread_.joinable()) thread_.join();
}

LRESULT CALLBACK TrayStandin::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TrayStandin*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The user data is set only after CreateWindowW returns, so `self` is null for messages sent
  // during creation.
  if (message == WM_COPYDATA && self) {
    switch (reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData) {
      case NIM_ADD: ++self->adds_; break;
      case NIM_DELETE: ++self->deletes_; break;
      case NIM_MODIFY: ++self->modifies_; break;
    }
    return TRUE;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TrayStandin::Run(HANDLE ready) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Shell_TrayWnd";
  RegisterClassW(&wc);
  // If a window of this class already exists, none is created and Ready() stays false.
  HWND window = FindWindowW(L"Shell_TrayWnd", nullptr) ? nullptr
                                                       : CreateWindowW(L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0,
                                                                       nullptr, nullptr, wc.hInstance, nullptr);
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
  SetEvent(ready);
  if (!window) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  window_ = nullptr;
}

}  // namespace rz::zenqstm::testing
