// ZENQOP: the monitor helper application. A hidden window that records the system's suspend
// and resume for the language monitor.
#include <windows.h>

#include <cstring>

#include "resource.h"
#include "suspend_state.h"
#include "win32/message_box.h"

namespace {

using rz::zenqop::SuspendState;

// The quotes belong to the argument: WinMain receives the command line unparsed, and strcmp
// compares it whole, so /LM without quotes does not match.
constexpr char kLanguageMonitorArgument[] = "\"/LM\"";
constexpr wchar_t kInstanceMutexName[] = L"Mutex_ZENQOPexe2011040713310213";
constexpr int kNameLength = 100;

// Points at the SuspendState local to WinMain, and only while the message loop runs. It is null
// while the window is being created, which is why WindowProc tests it.
SuspendState* g_state = nullptr;
HANDLE g_mutex = nullptr;

// May be called repeatedly, as g_mutex is null after the first time. When TakeInstance timed out,
// this thread does not own the mutex, so ReleaseMutex merely fails and the handle is closed.
void ReleaseInstance() {
  if (!g_mutex) return;
  ReleaseMutex(g_mutex);
  CloseHandle(g_mutex);
  g_mutex = nullptr;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_POWERBROADCAST:
      if (g_state && !g_state->OnPowerBroadcast(wParam)) {
        rz::win32::ShowMessageBox(window, L"dwStatus does not write to registory.", L"tolvar", MB_OK);
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDM_EXIT) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_PAINT: {
      // Nothing is drawn, but BeginPaint marks the window as painted; without it WM_PAINT would
      // keep coming.
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      // The instance is given up as the window goes, not at process exit, so a new helper can
      // start while this one is still finishing.
      ReleaseInstance();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_HELPER));
  wc.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(IDI_HELPER_SMALL));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = MAKEINTRESOURCEW(IDC_TOLVAR);
  wc.lpszClassName = className;
  return RegisterClassExW(&wc) != 0;
}

// The single-instance mutex; false when another instance holds it.
bool TakeInstance() {
  g_mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  if (!g_mutex) return false;
  const DWORD wait = WaitForSingleObject(g_mutex, 0);
  // WAIT_ABANDONED is let through as success: an earlier instance ended without releasing the
  // mutex, and this one now owns it.
  if (wait == WAIT_TIMEOUT || wait == WAIT_FAILED) {
    ReleaseInstance();
    return false;
  }
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // Any other command line ends here with code 0, before an event, mutex or window exists. A
  // second instance also returns 0, so the exit code does not tell these cases apart.
  if (!commandLine || std::strcmp(commandLine, kLanguageMonitorArgument) != 0) return 0;
  wchar_t title[kNameLength] = {}, className[kNameLength] = {};
  LoadStringW(instance, IDS_APP_TITLE, title, kNameLength);
  LoadStringW(instance, IDC_TOLVAR, className, kNameLength);
  RegisterWindowClass(instance, className);

  // Manual-reset and initially not set, so after a suspend it stays set for every waiter until the
  // resume resets it. A second instance gets a handle to the same event and just closes it.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, rz::zenqop::kSuspendEventName);
  if (!TakeInstance()) {
    if (event) CloseHandle(event);
    return 0;
  }
  // Created without WS_VISIBLE and never shown, so the window stays hidden yet still receives
  // power broadcasts as a top-level window.
  HWND window = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                                nullptr, instance, nullptr);
  if (!window) {
    ReleaseInstance();
    if (event) CloseHandle(event);
    return 0;
  }
  UpdateWindow(window);
  SuspendState state(event);
  state.Start();
  g_state = &state;

  HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDC_TOLVAR));
  MSG message;
  // The comparison with 0 ends the loop on WM_QUIT and also on the -1 that GetMessageW returns for
  // an error.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!TranslateAcceleratorW(message.hwnd, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // There is no timer: a failed registry write waits until GetMessageW returns another message.
    state.RetryPendingWrite();
  }
  // Cleared before `state` goes out of scope, so the pointer never outlives it.
  g_state = nullptr;
  if (event) CloseHandle(event);
  return static_cast<int>(message.wParam);
}
