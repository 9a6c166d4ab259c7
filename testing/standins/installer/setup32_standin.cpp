// setup32.exe stand-in, the medium's OPOS setup program. Test equipment only. Its mode is the
// first line of "setup32.mode" beside it:
//   install  copy every file of the folder "payload" beside it into <system drive>:\OPOS\RZ240
//   remove   delete RZPOSPrinterSO.dll and RZPrinterSetup.exe from that folder
//   end      end at once (exit code 1)
//   stay     show a window and stay until it is closed
// Each start appends its mode to "setup32.log" beside it.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring OposFolder() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(1, system[0]) + L":\\OPOS\\RZ240\\";
}

std::string Mode(const std::wstring& folder) {
  std::ifstream file(std::filesystem::path(folder + L"setup32.mode"));
  std::string mode;
  std::getline(file, mode);
  while (!mode.empty() && (mode.back() == '\r' || mode.back() == ' ')) mode.pop_back();
  return mode;
}

bool Install(const std::wstring& folder) {
  const std::wstring target = OposFolder();
  CreateDirectoryW(target.substr(0, 3).append(L"OPOS").c_str(), nullptr);
  CreateDirectoryW(target.c_str(), nullptr);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"payload\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool copied = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    copied &= CopyFileW((folder + L"payload\\" + found.cFileName).c_str(), (target + found.cFileName).c_str(), FALSE) !=
              FALSE;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return copied;
}

void Remove() {
  DeleteFileW((OposFolder() + L"RZPOSPrinterSO.dll").c_str());
  DeleteFileW((OposFolder() + L"RZPrinterSetup.exe").c_str());
}

LRESULT CALLBACK StayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

void Stay(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StayProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"RZSetup32StandIn";
  RegisterClassW(&windowClass);
  CreateWindowW(windowClass.lpszClassName, L"OPOS setup stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                nullptr, instance, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  const std::wstring folder = OwnFolder();
  const std::string mode = Mode(folder);
  std::ofstream(std::filesystem::path(folder + L"setup32.log"), std::ios::app | std::ios::binary) << mode << "\n";
  if (mode == "install") return Install(folder) ? 0 : 2;
  if (mode == "remove") {
    Remove();
    return 0;
  }
  if (mode == "stay") {
    Stay(instance);
    return 0;
  }
  return 1;
}
