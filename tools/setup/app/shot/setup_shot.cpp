// Opens the main setup dialog of a seeded device for a picture: RZPrinterSetupShot CODE NAME
// READY-FILE. Writes READY-FILE once the dialog is on screen; ends when the dialog is closed.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "entry_seeder.h"
#include "setup_dialog.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const std::string name = argv[2];
  const std::string ready = argv[3];
  rz::testing::SeedPrinterEntry(name);
  rz::setup::SetupContext context;
  context.instance = GetModuleHandleA(nullptr);
  context.deviceCode = static_cast<rz::setup::DeviceCode>(std::strtoul(argv[1], nullptr, 16));
  context.seam = &rz::ports::Win32Seam();
  context.clock = &rz::setup::SystemClock();
  rz::setup::CQRNPrinterSetupDlg dialog(context);
  std::thread signal([&] {
    while (!dialog.Window() || !IsWindowVisible(dialog.Window())) Sleep(50);
    Sleep(500);
    HANDLE file = CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  });
  signal.detach();
  dialog.DoModal(nullptr);
  rz::testing::RemoveEntries(name);
  return 0;
}
