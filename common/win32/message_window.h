#pragma once
#include <windows.h>

namespace rz::win32 {

// What a MessageWindow's messages call; true when the message was handled.
class MessageHandler {
 public:
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

 protected:
  ~MessageHandler() = default;
};

// A hidden top-level window of its own class (style CS_CLASSDC, window style 0), created on
// the calling thread, which then runs every handler call. The class is registered while any
// window of it exists and unregistered with the last, so the library can unload.
class MessageWindow {
 public:
  MessageWindow(const char* className, const char* title, MessageHandler& handler);
  // On its own thread the window is destroyed; from another thread it is cut off from the
  // handler at once and closed by its thread.
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  bool IsValid() const { return window_ != nullptr; }
  HWND Handle() const { return window_; }
  DWORD LastError() const { return error_; }
  bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const char* className_;
  HWND window_ = nullptr;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace rz::win32
