// RZSharedPort stand-in: the port-sharing process that the service objects start and talk
// to. Test equipment only. One instance per sharing id; it owns the window that the clients
// find by class and title, opens the port named in the shared view for the first user,
// puts its process id and its port handle into the view for the client to duplicate, and
// counts the users of each port.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "opos/link/shared_port_layout.h"
#include "port_paths.h"
#include "sharedport_test_hooks.h"
#include "port_users.h"
#include "ports/port_seam.h"

namespace {

namespace sp = rz::opos::shared_port;
using rz::standin::kHoldWindowVariable;
using rz::standin::kInstanceMutexPrefix;
using rz::standin::kLeftEventPrefix;

constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleCheckMs = 5000;
constexpr ULONGLONG kIdleExitMs = 60000;  // a stand-in left without users goes away
constexpr DWORD kHoldWindowMostMs = 60000;

struct StandIn {
  UINT message = 0;
  std::uint8_t* view = nullptr;
  rz::standin::PortUsers users{[](const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), sp::kAccessReadWrite, 0, nullptr, sp::kOpenExisting,
                                sp::kFlagOverlapped, nullptr);
    // A USB printer-class read ends with what has arrived; the terminal that plays one here
    // would wait for the whole buffer without read time-outs.
    if (handle != INVALID_HANDLE_VALUE && path.rfind("\\\\?\\usb#", 0) == 0) {
      COMMTIMEOUTS timeouts{0, 0, 10, 0, 0};
      SetCommTimeouts(handle, &timeouts);
    }
    return handle;
  }};
  ULONGLONG idleSince = GetTickCount64();
};

StandIn* g_standIn = nullptr;

std::string PortNameInView(const std::uint8_t* view) {
  std::string name = sp::ReadPortName(view);
  for (std::size_t i = 0; i < name.size() && i < 3; ++i) {
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return name;
}

std::vector<std::string> UsbPaths() {
  // Read afresh at every attach: tests register their simulated printers while this runs.
  // One instance serves every process that uses its sharing id, whichever test started it:
  // it looks among the printers of all tests, by the port name it is given.
  SetEnvironmentVariableA(rz::ports::kPortSeamScopeVariable, nullptr);
  const auto seam = rz::ports::LoadPortSeam(HKEY_LOCAL_MACHINE, rz::ports::kPortSeamKey);
  return seam->UsbPrinterDevicePaths().value_or(std::vector<std::string>{});
}

LRESULT Attach(StandIn& standIn) {
  const std::string port = PortNameInView(standIn.view);
  const std::uint32_t model = sp::ReadWord(standIn.view, sp::kModelNumber);
  const bool usb = port.rfind("USB", 0) == 0;
  const auto path = rz::standin::DevicePathForPort(port, model, usb ? UsbPaths() : std::vector<std::string>{});
  if (!path) return -1;
  HANDLE handle = INVALID_HANDLE_VALUE;
  const long users = standIn.users.Attach(port, *path, &handle);
  if (users < 0) return -1;
  sp::WriteWord(standIn.view, sp::kProcessId, GetCurrentProcessId());
  sp::WriteWord(standIn.view, sp::kPortHandle, HandleToULong(handle));
  return users;
}

LRESULT HandleRequest(StandIn& standIn, WPARAM request) {
  standIn.idleSince = GetTickCount64();
  switch (request) {
    case sp::kAttach:
      return Attach(standIn);
    case sp::kCloseNotice:
      return standIn.users.Leave(PortNameInView(standIn.view));
    case sp::kUserCount:
      return standIn.users.Count(PortNameInView(standIn.view));
    default:
      return -1;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_standIn != nullptr && message == g_standIn->message) return HandleRequest(*g_standIn, wParam);
  switch (message) {
    case WM_TIMER:
      if (g_standIn != nullptr && g_standIn->users.Empty() &&
          GetTickCount64() - g_standIn->idleSince > kIdleExitMs) {
        DestroyWindow(window);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The sharing id: the first argument, without its quotes.
std::string IdFromCommandLine() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string id;
  if (args != nullptr && count >= 2) {
    const int size = WideCharToMultiByte(CP_ACP, 0, args[1], -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      id.resize(static_cast<std::size_t>(size - 1));
      WideCharToMultiByte(CP_ACP, 0, args[1], -1, id.data(), size, nullptr, nullptr);
    }
  }
  LocalFree(args);
  return id;
}

// Tests see that a start left because another instance runs: the event named so, when they
// made one, is set.
void TellLeaving(const std::string& id) {
  if (HANDLE left = OpenEventA(EVENT_MODIFY_STATE, FALSE, (kLeftEventPrefix + id).c_str())) {
    SetEvent(left);
    CloseHandle(left);
  }
}

// A test can hold the window back: while the event named in this variable is unset (for at
// most a minute), the instance runs without its window.
void AwaitWindowRelease() {
  char name[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA(kHoldWindowVariable, name, sizeof name);
  if (length == 0 || length >= sizeof name) return;
  if (HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, name)) {
    WaitForSingleObject(release, kHoldWindowMostMs);
    CloseHandle(release);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::string id = IdFromCommandLine();
  HANDLE single = CreateMutexA(nullptr, FALSE, (kInstanceMutexPrefix + id).c_str());
  if (single == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
    TellLeaving(id);
    return 0;
  }
  AwaitWindowRelease();

  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(sp::kViewSize), sp::NamesFor(id, "").mapping.c_str());
  if (mapping == nullptr) return 1;
  auto standIn = std::make_unique<StandIn>();
  standIn->view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sp::kViewSize));
  standIn->message = RegisterWindowMessageA(sp::kRegisteredMessage.data());
  if (standIn->view == nullptr || standIn->message == 0) return 1;
  g_standIn = standIn.get();

  const sp::Names names = sp::NamesFor(id, "");
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = names.windowClass.c_str();
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA(names.windowClass.c_str(), names.windowTitle.c_str(), WS_OVERLAPPED, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  SetTimer(window, kIdleTimer, kIdleCheckMs, nullptr);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  g_standIn = nullptr;
  standIn.reset();
  CloseHandle(mapping);
  CloseHandle(single);
  return 0;
}
