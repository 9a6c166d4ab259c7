// Shows the utility's windows one after the other for pictures: the port dialog, the main window
// with each page and tab, and the progress window. Before each picture it writes the picture's
// name to the file named by its argument and waits until the file is gone again.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "progress_dialog.h"
#include "resource_ids.h"
#include "utility_app.h"
#include "utility_run.h"
#include "wait_until.h"
#include "wide_text.h"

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

// Runs `work` on the thread of `window` from a message sent to it, as that thread's own code.
const UINT kRunOnThread = RegisterWindowMessageW(L"ZenqutyShot run on thread");

LRESULT CALLBACK RunSentWork(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == kRunOnThread) (*reinterpret_cast<const std::function<void()>*>(sent->lParam))();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void RunOnThreadOf(HWND window, const std::function<void()>& work) {
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RunSentWork, nullptr, GetWindowThreadProcessId(window, nullptr));
  if (!hook) return;
  SendMessageW(window, kRunOnThread, 0, reinterpret_cast<LPARAM>(&work));
  UnhookWindowsHookEx(hook);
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
  // The progress window as Get shows it on the setup page: made by the utility's own thread, with
  // its caption and font.
  run.Click(page, IDC_SETUP_BUTTON);
  run.ShowTab(0);
  std::unique_ptr<ProgressDialog> progress;
  RunOnThreadOf(main, [&] {
    Utility& u = App();
    progress = std::make_unique<ProgressDialog>(u.instance, u.mainWindow, u.busy, Wide(u.Text(u"MainDlg", u"LABEL01")),
                                                L"Getting setting information from the printer...", u.uiFont);
  });
  if (progress && progress->Window()) Picture("progress-113");
  RunOnThreadOf(main, [&] { progress.reset(); });
  return run.Close(IDNO);
}
