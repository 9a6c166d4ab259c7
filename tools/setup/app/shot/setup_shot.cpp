// Opens the main setup dialog of a seeded device for a picture: RZPrinterSetupShot CODE NAME
// READY-FILE [layout]. With "layout", the paper layout dialog of that device instead. Writes
// READY-FILE once the dialog is on screen; ends when the dialog is closed.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "device_registry.h"
#include "entry_seeder.h"
#include "paper_layout_dialog.h"
#include "setup_dialog.h"

namespace {

// Writes `ready` once `dialog` is on screen.
void SignalWhenShown(rz::setup::ModalDialog& dialog, const std::string& ready) {
  std::thread signal([&dialog, ready] {
    while (!dialog.Window() || !IsWindowVisible(dialog.Window())) Sleep(50);
    Sleep(500);
    HANDLE file = CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  });
  signal.detach();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  const std::string name = argv[2];
  const std::string ready = argv[3];
  const bool layoutDialog = argc == 5 && std::string(argv[4]) == "layout";
  if (layoutDialog) {
    rz::testing::SeedPrinterEntry(name, {{"PaperWidth", "640"}, {"RecLineWidth", "592"}, {"LeftMargin", "30"}});
  } else {
    rz::testing::SeedPrinterEntry(name);
  }
  rz::setup::SetupContext context;
  context.instance = GetModuleHandleA(nullptr);
  context.deviceCode = static_cast<rz::setup::DeviceCode>(std::strtoul(argv[1], nullptr, 16));
  context.seam = &rz::ports::Win32Seam();
  context.clock = &rz::setup::SystemClock();
  if (layoutDialog) {
    rz::setup::SetupPrinterLink link(*context.seam, *context.clock);
    rz::setup::PaperLayoutRequest request;
    rz::setup::ReadDeviceEntry(name, "", request.entry);
    request.code = context.deviceCode;
    request.target.deviceName = name;
    rz::setup::CPaperLayoutDlg layout(context.instance, link, "OCX Setup", request);
    SignalWhenShown(layout, ready);
    layout.DoModal(nullptr);
  } else {
    rz::setup::CQRNPrinterSetupDlg dialog(context);
    SignalWhenShown(dialog, ready);
    dialog.DoModal(nullptr);
  }
  rz::testing::RemoveEntries(name);
  return 0;
}
