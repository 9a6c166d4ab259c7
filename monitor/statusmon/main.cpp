// ZENQSTM: the status monitor. Shows the printer's state as the language monitor reports it in
// the status-monitor connection block, and lets the user cancel the current job.
#include <windows.h>

#include <clocale>
#include <memory>

#include "shared_status_block.h"
#include "start_check.h"
#include "status_window.h"

namespace {

constexpr wchar_t kGlobalMutexName[] = L"Global\\ZENQLMMonitor_Mutex";
constexpr wchar_t kLocalMutexName[] = L"ZENQLMMonitor_Mutex";
constexpr int kInstanceTries = 50;
constexpr DWORD kInstanceRetryMs = 30;

// Windows NT 4 and 5 outside WOW64 used the session-local mutex name.
bool UsesLocalMutex() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&version);
#pragma GCC diagnostic pop
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return true;
  return !wow64 && (version.dwMajorVersion == 4 || version.dwMajorVersion == 5);
}

// The single-instance mutex, held for the life of the program; null when another instance has it.
HANDLE TakeInstance(const wchar_t* name) {
  for (int attempt = 0; attempt < kInstanceTries; ++attempt) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex) {
      const DWORD wait = WaitForSingleObject(mutex, 0);
      if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return mutex;
      CloseHandle(mutex);
    }
    Sleep(kInstanceRetryMs);
  }
  return nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::setlocale(LC_ALL, "");
  const bool local = UsesLocalMutex();
  if (!local && !rz::zenqstm::FindDriverPrinter(nullptr)) return 0;
  HANDLE mutex = TakeInstance(local ? kLocalMutexName : kGlobalMutexName);
  if (!mutex) return 0;

  int result = 0;
  if (auto block = rz::monitor::SharedStatusBlock::OpenOrCreate()) {
    block->Write(rz::monitor::StatusWindowCreationValues());
    auto window = std::make_unique<rz::zenqstm::StatusWindow>(instance, *block);
    if (window->Create()) window->Run();
  } else {
    result = 1;
  }
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return result;
}
