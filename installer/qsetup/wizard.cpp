// The driver wizard: the driver choice, the printer questions, the wait box and its 10 seconds.
#include "installer_app.h"
#include "resource.h"
#include "texts.h"
#include "timers.h"

namespace rz::qsetup {
namespace {

namespace texts = installer::texts;
using installer::BoxKind;

void DriverClicked(InstallerApp& app) {
  // Also runs when a box is unchecked, so Next goes off again once no driver is left.
  const bool chosen = app.WindowsDriverChosen() || app.OposDriverChosen();
  EnableWindow(GetDlgItem(app.wizard, IDC_NEXT), chosen);
  EnableWindow(GetDlgItem(app.wizard, IDC_WINDOWS_DRIVER), TRUE);
  EnableWindow(GetDlgItem(app.wizard, IDC_OPOS_DRIVER), TRUE);
}

// Clears both choices because InstallDriver() shows the wizard again without resetting them.
void Back(InstallerApp& app) {
  CheckDlgButton(app.wizard, IDC_WINDOWS_DRIVER, BST_UNCHECKED);
  CheckDlgButton(app.wizard, IDC_OPOS_DRIVER, BST_UNCHECKED);
  EnableWindow(GetDlgItem(app.wizard, IDC_NEXT), FALSE);
  ShowWindow(app.wizard, SW_HIDE);
  ShowWindow(app.start, SW_SHOW);
}

// A No to a question: the wizard again, the choice kept.
void NotReady(InstallerApp& app) {
  app.system.ShowBox(BoxKind::kCheck, texts::kConnectPrinter);
  EnableWindow(GetDlgItem(app.wizard, IDC_NEXT), TRUE);
  ShowWindow(app.wizard, SW_SHOW);
}

// Hides the wizard, asks about the printer in a row of boxes and starts the wait. The second
// question comes only after a Yes to the first; a No to either goes to NotReady(). The prompt is
// set already here, for the port selection that WaitOver() may open.
void Next(InstallerApp& app) {
  ShowWindow(app.wizard, SW_HIDE);
  app.ShowPrompt(texts::kPromptSelectInterface);
  app.system.ShowBox(BoxKind::kCheck, texts::kConnectPrinter);
  if (!app.system.ShowBox(BoxKind::kQuestion, texts::kConfirmConnected) ||
      !app.system.ShowBox(BoxKind::kQuestion, texts::kConfirmPower)) {
    NotReady(app);
    return;
  }
  app.ShowWaitBox();
  app.wizardTimerRuns = true;
  SetTimer(app.wizard, kWizardTimer, kWizardWaitMs, nullptr);
}

void WaitOver(InstallerApp& app) {
  // KillTimer leaves a WM_TIMER that is already in the queue, so the flag set in Next() lets only
  // one through per wait.
  if (!app.wizardTimerRuns) return;
  app.wizardTimerRuns = false;
  KillTimer(app.wizard, kWizardTimer);
  // With both drivers chosen, only OPOS starts here and the port selection stays closed.
  if (app.OposDriverChosen()) {
    app.engine.StartOpos();
    app.RunSequencerTimer();
  } else if (app.WindowsDriverChosen()) {
    // Install() may have left the window disabled in an earlier round.
    EnableWindow(app.ports, TRUE);
    ShowWindow(app.ports, SW_SHOW);
  }
  app.CloseWaitBox();
}

}  // namespace

INT_PTR CALLBACK WizardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  InstallerApp* app = AppOf(dialog, message, lParam);
  switch (message) {
    case WM_INITDIALOG:
      // A system icon, loaded with a null instance, is shared and must not be destroyed.
      SendDlgItemMessageW(dialog, IDC_WIZARD_INFO_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
      return TRUE;
    case WM_COMMAND:
      if (app == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_WINDOWS_DRIVER:
        case IDC_OPOS_DRIVER:
          DriverClicked(*app);
          return TRUE;
        case IDC_BACK:
          Back(*app);
          return TRUE;
        case IDC_NEXT:
          Next(*app);
          return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (app != nullptr && wParam == kWizardTimer) WaitOver(*app);
      return TRUE;
  }
  return FALSE;
}

}  // namespace rz::qsetup
