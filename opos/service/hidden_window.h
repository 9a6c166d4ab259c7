#pragma once
#include <windows.h>

#include "win32/message_window.h"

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
// thread of OpenService), which then runs every handler.
class HiddenWindow : private win32::MessageHandler {
 public:
  explicit HiddenWindow(HiddenWindowHandler& handler);
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  bool IsValid() const { return window_.IsValid(); }
  HWND Handle() const { return window_.Handle(); }
  DWORD LastError() const { return window_.LastError(); }
  bool Post(UINT message, WPARAM wParam, LPARAM lParam) const { return window_.Post(message, wParam, lParam); }

  static constexpr const char* kTitle = "POSPrinter:CRJDevice:20030428";

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  HiddenWindowHandler& handler_;
  win32::MessageWindow window_;
};

}  // namespace rz::opos
