// RZPrinterSetup.exe stand-in for the installer's tests: notes its path in "RZPrinterSetup.started"
// beside it once its window is there, and stays until that window is closed. Test equipment only.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring self = path;
  const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"RZPrinterSetupStandIn";
  RegisterClassW(&windowClass);
  CreateWindowW(windowClass.lpszClassName, L"RZPrinterSetup stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                nullptr, instance, nullptr);
  // Noted once its window is there.
  std::ofstream(std::filesystem::path(folder + L"RZPrinterSetup.started"), std::ios::app | std::ios::binary)
      << std::filesystem::path(self).string() << "\n";
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
