// The hidden window whose timer drives the installation sequencer.
#include "installer_app.h"
#include "timers.h"

namespace rz::qsetup {
namespace {

LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // CreateWindowW's last argument arrives here; messages sent before WM_NCCREATE find a null
    // app, which the timer branch below checks for.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* app = reinterpret_cast<InstallerApp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_TIMER && wParam == kSequencerTimer && app != nullptr) {
    // A window timer repeats, so it is stopped before Tick(): a message loop run during a tick
    // cannot deliver a second one. It is set again only if the tick asks for it, with the interval
    // read afresh.
    KillTimer(window, kSequencerTimer);
    if (app->engine.Tick().timerRuns) app->RunSequencerTimer();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateEngineWindow(InstallerApp& app) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = EngineWindowProc;
  windowClass.hInstance = app.instance;
  windowClass.lpszClassName = kEngineWindowClass;
  RegisterClassW(&windowClass);
  return CreateWindowW(kEngineWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, app.instance, &app);
}

}  // namespace rz::qsetup
