/*
 * Creates a hidden window and routes its messages to a MessageHandler whose address is kept in the
 * window's user data. Windows of the same class name share one registration, counted per name
 * under classMutex. The handler and the class name string are held by pointer and must outlive the
 * MessageWindow.
 */
#include "win32/message_window.h"

#include <map>
#include <mutex>
#include <string>

namespace rz::win32 {
namespace {

std::mutex classMutex;
std::map<std::string, int>& ClassUsers() {
  static std::map<std::string, int> users;
  return users;
}

// The module that holds this code: the DLL or program the library is linked into.
HINSTANCE Instance() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ClassUsers), &module);
  return module;
}

bool AcquireClass(const char* className, WNDPROC procedure) {
  std::lock_guard lock(classMutex);
  // A new name starts at 0. A failed registration leaves it at 0, so the next window tries again.
  int& users = ClassUsers()[className];
  if (users == 0) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = className;
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++users;
  return true;
}

void ReleaseClass(const char* className) {
  std::lock_guard lock(classMutex);
  if (--ClassUsers()[className] == 0) UnregisterClassA(className, Instance());
}

}  // namespace

MessageWindow::MessageWindow(const char* className, const char* title, MessageHandler& handler)
    : className_(className) {
  if (!AcquireClass(className, &Procedure)) {
    error_ = GetLastError();
    return;
  }
  window_ = CreateWindowExA(0, className, title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, nullptr, Instance(), nullptr);
  if (window_ == nullptr) {
    // Read before ReleaseClass, whose UnregisterClassA call may replace the thread's last error.
    error_ = GetLastError();
    ReleaseClass(className);
    return;
  }
  // Set only after creation, so messages sent during CreateWindowExA, such as WM_CREATE, get
  // default handling.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handler));
}

MessageWindow::~MessageWindow() {
  if (window_ == nullptr) return;
  // Cleared first, so that WM_DESTROY and the other messages of the teardown no longer reach the
  // handler.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
    DestroyWindow(window_);
    ReleaseClass(className_);
  } else {
    // The class stays registered: the window still uses it until its thread closes it.
    PostMessageA(window_, WM_CLOSE, 0, 0);
  }
}

bool MessageWindow::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  // True means only that the message was queued, not that it was handled.
  return window_ != nullptr && PostMessageA(window_, message, wParam, lParam) != FALSE;
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* handler = reinterpret_cast<MessageHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  LRESULT result = 0;
  // A handler that returns true without setting `result` answers 0.
  if (handler != nullptr && handler->OnMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace rz::win32
