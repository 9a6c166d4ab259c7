// Shows qsetup's four windows one after another for pictures: the start screen, the wizard with
// a driver chosen, the wait box and the port selection with the serial ports. Before each it
// writes "<name>.ready" into the folder of its second argument and waits for "<name>.done".
#include <windows.h>

#include <string>

#include "qsetup_rig.h"
#include "resource.h"
#include "timers.h"
#include "wait_until.h"

namespace {

using namespace rz::qsetup::testing;

bool Shot(const std::wstring& folder, const std::wstring& name) {
  Sleep(1500);  // let it paint
  const std::wstring ready = folder + name + L".ready", done = folder + name + L".done";
  CloseHandle(CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  const bool taken =
      rz::harness::WaitUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
  DeleteFileW(done.c_str());
  return taken;
}

bool Visible(HWND window) { return window != nullptr && IsWindowVisible(window); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::wstring folder = argv[2];
  if (folder.back() != L'\\') folder += L'\\';
  QsetupProcess qsetup;
  if (!qsetup.Start(argv[1])) return 1;
  HWND start = qsetup.StartScreen();
  if (start == nullptr || !Shot(folder, L"start")) return 1;

  Click(start, IDC_INSTALL_DRIVER);
  HWND wizard = qsetup.WindowWith(IDC_NEXT);
  Click(wizard, IDC_WINDOWS_DRIVER);
  if (!Shot(folder, L"wizard")) return 1;

  Click(wizard, IDC_NEXT);
  if (!Visible(qsetup.WindowWith(IDC_WAIT_TEXT)) || !Shot(folder, L"wait")) return 1;

  PostMessageW(wizard, WM_TIMER, rz::qsetup::kWizardTimer, 0);
  HWND ports = qsetup.WindowWith(IDC_PORT_LIST);
  if (!rz::harness::WaitUntil([&] { return Visible(ports); })) return 1;
  Click(ports, IDC_SERIAL);
  return Shot(folder, L"ports") ? 0 : 1;
}
