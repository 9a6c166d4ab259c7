// Opens the main setup dialog of a seeded device for a picture: RZPrinterSetupShot CODE NAME
// READY-FILE [layout]. With "layout", the paper layout dialog of that device instead; for a LAN
// code the LAN search, its list holding three printers as a search leaves them (NAME unused).
// Writes READY-FILE once the dialog is on screen; ends when the dialog is closed.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "device_registry.h"
#include "entry_seeder.h"
#include "list_ctrl_ex.h"
#include "paper_layout_dialog.h"
#include "resource.h"
#include "search_lan_dialog.h"
#include "setup_dialog.h"

namespace {

// Writes `ready` once `dialog` is on screen and `prepare` has acted on it.
void SignalWhenShown(rz::setup::ModalDialog& dialog, const std::string& ready,
                     std::function<void(HWND)> prepare = {}) {
  std::thread signal([&dialog, ready, prepare] {
    while (!dialog.Window() || !IsWindowVisible(dialog.Window())) Sleep(50);
    if (prepare) prepare(dialog.Window());
    Sleep(500);
    HANDLE file = CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  });
  signal.detach();
}

// The rows a search leaves: one printer with an entry, two without; the second row chosen.
void ShowFoundPrinters(HWND dialog) {
  rz::setup::CListCtrlEx list;
  list.Attach(GetDlgItem(dialog, IDC_LAN_LIST));
  const char* rows[][3] = {{"192.168.0.20", "00:00:5E:00:53:01", "RZ240LANPRT_192.168.0.20"},
                           {"192.168.0.21", "00:00:5E:00:53:02", "Unsetting"},
                           {"192.168.0.22", "00:00:5E:00:53:03", "Unsetting"}};
  for (int row = 0; row < 3; ++row) {
    list.InsertRow(row, rows[row][0]);
    list.SetCell(row, 1, rows[row][1]);
    list.SetCell(row, 2, rows[row][2]);
  }
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list.Window(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  SetDlgItemTextA(dialog, IDC_CHOSEN_ADDRESS, rows[1][0]);
  EnableWindow(GetDlgItem(dialog, IDC_PRINTER_SETTING), TRUE);
  EnableWindow(GetDlgItem(dialog, IDC_BATCH_SETTING), TRUE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const std::string name = argv[2];
  const std::string ready = argv[3];
  const bool layoutDialog = argc == 5 && std::string(argv[4]) == "layout";
  rz::setup::SetupContext context;
  context.instance = GetModuleHandleA(nullptr);
  context.deviceCode = static_cast<rz::setup::DeviceCode>(std::strtoul(argv[1], nullptr, 16));
  context.seam = &rz::ports::Win32Seam();
  context.clock = &rz::setup::SystemClock();
  if (rz::setup::InterfaceOf(context.deviceCode) == rz::setup::Interface::Lan) {
    rz::setup::CSearchLan search(context);
    SignalWhenShown(search, ready, ShowFoundPrinters);
    search.DoModal(nullptr);
    return 0;
  }
  if (layoutDialog) {
    rz::testing::SeedPrinterEntry(name, {{"PaperWidth", "640"}, {"RecLineWidth", "592"}, {"LeftMargin", "30"}});
  } else {
    rz::testing::SeedPrinterEntry(name);
  }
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
