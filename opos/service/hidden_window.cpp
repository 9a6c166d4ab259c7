/*
 * Receives the service object's window messages and passes each to the matching handler method.
 * The message numbers are registered at run time, so OnMessage compares them one by one instead of
 * using a switch.
 */
#include "opos/service/hidden_window.h"

namespace rz::opos {

const ServiceMessages& ServiceMessages::Get() {
  static const ServiceMessages messages{
      RegisterWindowMessageA("POSPrinterCOFireEventNotify20070402"),
      RegisterWindowMessageA("POSPrinterQueryRetry20070402"),
      RegisterWindowMessageA("POSPrinterDataSendComplete20070402"),
      RegisterWindowMessageA("POSPrinterWhenIdle20070402"),
  };
  return messages;
}

HiddenWindow::HiddenWindow(HiddenWindowHandler& handler)
    : handler_((ServiceMessages::Get(), handler)), window_("RZPOSPrinterSOWindow", kTitle, *this) {}

bool HiddenWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const ServiceMessages& messages = ServiceMessages::Get();
  result = 0;
  if (message == messages.fireEventNotify) return handler_.OnCOFireEventNotify(wParam, lParam), true;
  if (message == messages.queryRetry) return handler_.OnQueryRetry(wParam, lParam), true;
  if (message == messages.dataSendComplete) return handler_.OnDataSendComplete(wParam, lParam), true;
  if (message == messages.whenIdle) return handler_.OnWhenIdle(wParam, lParam), true;
  if (message == WM_POWERBROADCAST) return handler_.OnPowerBroadcast(wParam, lParam), true;
  return false;
}

}  // namespace rz::opos
