// qsetup: the installer of the medium. Checks the system and its own folder, then runs the start
// screen, the driver wizard and the installation.
#include <windows.h>

#include "folders.h"
#include "installer_app.h"
#include "start_check.h"
#include "texts.h"
#include "win32/module_path.h"
#include "win32/text.h"
#include "win32_installer_system.h"

namespace {

namespace installer = rz::installer;
namespace texts = rz::installer::texts;

unsigned WindowsMajorVersion() { return LOBYTE(LOWORD(GetVersion())); }

// A 32-bit program on 64-bit Windows (IsWow64Process looked up at run time).
bool RunsUnderWow64() {
  using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
  const auto isWow64 =
      reinterpret_cast<IsWow64>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process")));
  BOOL wow64 = FALSE;
  return isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

// The program's folder in ANSI, split off in UTF-16.
std::string ProgramFolder() {
  const std::wstring path = rz::win32::ModuleFileOf(reinterpret_cast<const void*>(&ProgramFolder));
  return rz::win32::Utf16ToAnsi(path.substr(0, path.find_last_of(L'\\') + 1));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  rz::qsetup::Win32InstallerSystem system;
  const auto isLeadByte = [&](unsigned char byte) { return system.IsLeadByte(byte); };
  const installer::InstallerFolders folders = installer::FoldersOf(ProgramFolder(), isLeadByte);
  HANDLE mutex = nullptr;
  const auto anotherInstance = [&] {
    mutex = CreateMutexA(nullptr, TRUE, std::string(texts::kSingleInstanceMutex).c_str());
    if (mutex == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) return false;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    mutex = nullptr;
    return true;
  };
  switch (installer::DecideStart(WindowsMajorVersion(), RunsUnderWow64(), anotherInstance, folders.package)) {
    case installer::StartDecision::kRun:
      break;
    case installer::StartDecision::kEndSilently:
      return 0;
    case installer::StartDecision::kRefuse64Bit:
      system.ShowBox(installer::BoxKind::kError, texts::k64BitRefused);
      return 0;
    case installer::StartDecision::kRefuseLongFolder:
      system.ShowBox(installer::BoxKind::kError, texts::kFolderTooLong);
      if (mutex != nullptr) CloseHandle(mutex);
      return 0;
  }
  int result = 0;
  {
    rz::qsetup::InstallerApp app(instance, system, folders);
    result = app.Create() ? app.Run() : 1;
  }
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return result;
}
