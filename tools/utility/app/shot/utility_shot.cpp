// Shows the utility's windows one after the other for pictures: the port dialog, the main window
// with each page and tab, and the progress window. Before each picture it writes the picture's
// name to the file named by its argument and waits until the file is gone again.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "progress_dialog.h"
#include "resource_ids.h"
#include "utility_run.h"
#include "wait_until.h"

namespace {

std::wstring g_readyFile;

void PumpThreadWindows() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Writes the name, pumping this thread's windows (a second to settle, then until the picture
// is taken).
void Picture(const char* name) {
  const DWORD start = GetTickCount();
  rz::harness::WaitUntil([&] {
    PumpThreadWindows();
    return GetTickCount() - start >= 1000;
  }, 2000);
  if (FILE* ready = _wfopen(g_readyFile.c_str(), L"w")) {
    std::fputs(name, ready);
    std::fclose(ready);
  }
  rz::harness::WaitUntil([] {
    PumpThreadWindows();
    return GetFileAttributesW(g_readyFile.c_str()) == INVALID_FILE_ATTRIBUTES;
  }, 60000);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using namespace rz::utility;
  if (argc < 2) return 2;
  g_readyFile = argv[1];
  UtilityRun run;
  run.SetIni(L"PRINTERTEST", L"MODE", L"ON");
  run.Start();
  HWND port = run.WaitForPortDialog();
  if (!port) return 1;
  run.Click(port, IDC_KIND_COM);
  CheckRadioButton(port, IDC_KIND_COM, IDC_KIND_LAN, IDC_KIND_COM);
  Picture("port-112");
  run.QueueAnswer(IDOK);
  run.Click(port, IDC_PORT_CANCEL);
  HWND main = run.WaitForMainWindow();
  if (!main) return 1;
  for (int tab = 0; tab < 5; ++tab) {
    run.ShowTab(tab);
    const std::string name = "setup-109-tab" + std::to_string(101 + tab);
    Picture(name.c_str());
  }
  HWND page = run.PageWith(IDC_TEST_BUTTON);
  run.Click(page, IDC_TEST_BUTTON);
  Picture("test-111");
  if (GetDlgItem(page, IDC_LOGO_BUTTON)) {
    run.Click(page, IDC_LOGO_BUTTON);
    if (run.PageWith(232)) Picture("logo-110");
  }
  {
    BusyState busy;
    ProgressDialog progress(GetModuleHandleW(nullptr), main, busy, L"Thermal Printer Utility",
                            L"Getting setting information from the printer...", nullptr);
    Picture("progress-113");
  }
  return run.Close(IDNO);
}
