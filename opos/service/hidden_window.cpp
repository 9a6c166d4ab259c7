#include "opos/service/hidden_window.h"

#include <mutex>

#include "com/module.h"

namespace rz::opos {
namespace {

constexpr const char* kClassName = "RZPOSPrinterSOWindow";

std::mutex classMutex;
int classUsers = 0;

HINSTANCE Instance() { return com::Module::Current().Handle(); }

bool AcquireClass(WNDPROC procedure) {
  std::lock_guard lock(classMutex);
  if (classUsers == 0) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++classUsers;
  return true;
}

void ReleaseClass() {
  std::lock_guard lock(classMutex);
  if (--classUsers == 0) UnregisterClassA(kClassName, Instance());
}

}  // namespace

const ServiceMessages& ServiceMessages::Get() {
  static const ServiceMessages messages{
      RegisterWindowMessageA("POSPrinterCOFireEventNotify20070402"),
      RegisterWindowMessageA("POSPrinterQueryRetry20070402"),
      RegisterWindowMessageA("POSPrinterDataSendComplete20070402"),
      RegisterWindowMessageA("POSPrinterWhenIdle20070402"),
  };
  return messages;
}

HiddenWindow::HiddenWindow(HiddenWindowHandler& handler) {
  ServiceMessages::Get();
  if (!AcquireClass(&Procedure)) {
    error_ = GetLastError();
    return;
  }
  window_ = CreateWindowExA(0, kClassName, kTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            nullptr, nullptr, Instance(), nullptr);
  if (window_ == nullptr) {
    error_ = GetLastError();
    ReleaseClass();
    return;
  }
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handler));
}

HiddenWindow::~HiddenWindow() {
  if (window_ == nullptr) return;
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
    DestroyWindow(window_);
    ReleaseClass();
  } else {
    // The class stays registered: the window still uses it until its thread closes it.
    PostMessageA(window_, WM_CLOSE, 0, 0);
  }
}

bool HiddenWindow::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  return window_ != nullptr && PostMessageA(window_, message, wParam, lParam) != FALSE;
}

LRESULT CALLBACK HiddenWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* handler = reinterpret_cast<HiddenWindowHandler*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (handler != nullptr) {
    const ServiceMessages& messages = ServiceMessages::Get();
    if (message == messages.fireEventNotify) return handler->OnCOFireEventNotify(wParam, lParam), 0;
    if (message == messages.queryRetry) return handler->OnQueryRetry(wParam, lParam), 0;
    if (message == messages.dataSendComplete) return handler->OnDataSendComplete(wParam, lParam), 0;
    if (message == messages.whenIdle) return handler->OnWhenIdle(wParam, lParam), 0;
    if (message == WM_POWERBROADCAST) return handler->OnPowerBroadcast(wParam, lParam), 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace rz::opos
