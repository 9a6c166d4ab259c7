#pragma once
#include <windows.h>

namespace rz::opos {

// The registered messages of the service object's window.
struct ServiceMessages {
  UINT fireEventNotify;   // "POSPrinterCOFireEventNotify20070402"
  UINT queryRetry;        // "POSPrinterQueryRetry20070402"
  UINT dataSendComplete;  // "POSPrinterDataSendComplete20070402"
  UINT whenIdle;          // "POSPrinterWhenIdle20070402"

  static const ServiceMessages& Get();
};

// What the window's messages call.
class HiddenWindowHandler {
 public:
  virtual void OnCOFireEventNotify(WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnQueryRetry(WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnDataSendComplete(WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnWhenIdle(WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnPowerBroadcast(WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~HiddenWindowHandler() = default;
};

// The service object's hidden top-level window, created on the calling thread (the
// thread of OpenService), which then runs every handler. Its window class is registered
// while any such window exists and unregistered with the last, so the library can unload.
class HiddenWindow {
 public:
  explicit HiddenWindow(HiddenWindowHandler& handler);
  // On its own thread the window is destroyed; from another thread it is cut off from the
  // handler at once and closed by its thread.
  ~HiddenWindow();
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  bool IsValid() const { return window_ != nullptr; }
  HWND Handle() const { return window_; }
  DWORD LastError() const { return error_; }
  bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;

  static constexpr const char* kTitle = "POSPrinter:CRJDevice:20030428";

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace rz::opos
