/*
 * Hands the output path's notices, state changes and events on to the printer service object.
 * Window notices are posted rather than sent, so the calling thread does not wait for the window
 * to handle them; the other calls run directly on the caller's thread. The class holds only a
 * reference, so the printer must outlive it.
 */
#include "opos/service/printer_output_owner.h"

#include "opos/service/c_pos_printer.h"
#include "opos/service/hidden_window.h"

namespace rz::opos {

// A window that is gone takes no notice (a null window would post to this thread's queue).
void PrinterOutputOwner::PostNotice(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
  HWND window = printer_.WindowHandle();
  if (window == nullptr) return;
  const UINT posted = message != 0 ? message : ServiceMessages::Get().dataSendComplete;
  PostMessageA(window, posted, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void PrinterOutputOwner::PostWhenIdle() {
  // Skipped without a window, for the same reason as in PostNotice.
  if (HWND window = printer_.WindowHandle()) PostMessageA(window, ServiceMessages::Get().whenIdle, 0, 0);
}

void PrinterOutputOwner::SetStateIdle() { printer_.SetState(OPOS_S_IDLE); }

void PrinterOutputOwner::FireOutputCompleteEvent(std::int32_t outputId) { printer_.FireOutputCompleteEvent(outputId); }

DeviceStateClient& PrinterOutputOwner::StateClient() { return printer_; }

void PrinterOutputOwner::FireUpdateFirmwareStatus(long value) { printer_.FireUpdateFirmwareStatus(value); }

// Both the return value and `result` are left to the printer's own check.
long PrinterOutputOwner::CheckFirmwareVersion(const std::string& fileName, long* result) {
  return printer_.DoFWVersionChk(fileName, result);
}

}  // namespace rz::opos
