// The port selection of the Windows driver: interface, port, Install or Cancel.
#include "installer_app.h"
#include "resource.h"
#include "texts.h"
#include "timers.h"

namespace rz::qsetup {
namespace {

namespace texts = installer::texts;
using installer::InterfaceKind;

constexpr int kRadios[] = {IDC_SERIAL, IDC_PARALLEL, IDC_USB};

InterfaceKind CheckedInterface(HWND dialog) {
  if (IsDlgButtonChecked(dialog, IDC_USB) == BST_CHECKED) return InterfaceKind::kUsb;
  if (IsDlgButtonChecked(dialog, IDC_PARALLEL) == BST_CHECKED) return InterfaceKind::kParallel;
  if (IsDlgButtonChecked(dialog, IDC_SERIAL) == BST_CHECKED) return InterfaceKind::kSerial;
  return InterfaceKind::kNone;
}

std::string ListText(HWND list, LRESULT index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (length < 0) return {};
  // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes: "COM1" reports 4, gets 5 bytes
  // and is cut back to 4.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Takes over the selected row as the port to install and enables Install. Runs for a click in the
// list and for the preselection, since LB_SETCURSEL sends no LBN_SELCHANGE.
void PortChosen(InstallerApp& app) {
  HWND list = GetDlgItem(app.ports, IDC_PORT_LIST);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  app.chosenPort = ListText(list, selected);
  app.ShowPrompt(texts::kPromptConfirm);
  EnableWindow(GetDlgItem(app.ports, IDC_INSTALL), TRUE);
}

void InterfaceClicked(InstallerApp& app) {
  HWND list = GetDlgItem(app.ports, IDC_PORT_LIST);
  // Install stays off until PortChosen() runs for the new interface; otherwise a port picked under
  // the former one could be installed with the new interfaceKind.
  EnableWindow(GetDlgItem(app.ports, IDC_INSTALL), FALSE);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  app.interfaceKind = CheckedInterface(app.ports);
  const installer::PortOffer offer = installer::OfferPorts(app.system.PortNames(), app.interfaceKind);
  for (const std::string& name : offer.names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (!offer.preselected) {
    app.ShowPrompt(texts::kPromptSelectInterface);
    return;
  }
  // The index serves as a list row, so the list box must keep the order in which the names were
  // added.
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(*offer.preselected), 0);
  PortChosen(app);
}

// Locks the controls, starts the engine and hides the window. StartWindowsDriver() comes before
// RunSequencerTimer(), which reads the interval from the engine's sequencer. The window stays
// disabled until the wizard's WaitOver() enables it for another round.
void Install(InstallerApp& app) {
  EnableWindow(GetDlgItem(app.ports, IDC_INSTALL), FALSE);
  EnableWindow(GetDlgItem(app.ports, IDC_PORT_LIST), FALSE);
  for (int radio : kRadios) EnableWindow(GetDlgItem(app.ports, radio), FALSE);
  app.ShowPrompt(texts::kPromptInstalling);
  app.engine.StartWindowsDriver(app.chosenPort, app.interfaceKind);
  app.RunSequencerTimer();
  EnableWindow(app.ports, FALSE);
  ShowWindow(app.ports, SW_HIDE);
}

// Puts the dialog back to having no interface, port or prompt and returns to the wizard. It serves
// the Cancel button and also the engine, through FinishPortSelection(), so it has to undo the lock
// that Install() put on the list.
void Cancel(InstallerApp& app) {
  HWND list = GetDlgItem(app.ports, IDC_PORT_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  EnableWindow(list, TRUE);
  EnableWindow(GetDlgItem(app.ports, IDC_SERIAL), TRUE);
  EnableWindow(GetDlgItem(app.ports, IDC_USB), TRUE);
  for (int radio : kRadios) CheckDlgButton(app.ports, radio, BST_UNCHECKED);
  EnableWindow(GetDlgItem(app.ports, IDC_INSTALL), FALSE);
  app.ShowPrompt(texts::kPromptNone);
  ShowWindow(app.ports, SW_HIDE);
  app.ShowFreshWizard();
}

}  // namespace

INT_PTR CALLBACK PortSelectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  InstallerApp* app = AppOf(dialog, message, lParam);
  switch (message) {
    case WM_INITDIALOG:
      SetTimer(dialog, kPromptTimer, kPromptRefreshMs, nullptr);
      return TRUE;
    case WM_TIMER:
      // Writes the same prompt again each second, also while the window is hidden; the timer runs
      // for the dialog's whole life.
      if (app != nullptr && wParam == kPromptTimer) app->ShowPrompt(app->promptState);
      return TRUE;
    case WM_COMMAND:
      if (app == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_SERIAL:
        case IDC_PARALLEL:
        case IDC_USB:
          if (HIWORD(wParam) == BN_CLICKED) InterfaceClicked(*app);
          return TRUE;
        case IDC_PORT_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) PortChosen(*app);
          return TRUE;
        case IDC_INSTALL:
          if (HIWORD(wParam) == BN_CLICKED) Install(*app);
          return TRUE;
        case IDC_CANCEL_PORTS:
          if (HIWORD(wParam) == BN_CLICKED) Cancel(*app);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace rz::qsetup
