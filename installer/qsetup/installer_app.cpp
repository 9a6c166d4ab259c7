/*
 * Creates the installer's windows once, shows and hides them as the steps demand, and runs the
 * message loop they share. The dialogs get the InstallerApp pointer as their creation parameter;
 * AppOf() stores and returns it, so the screens' procedures work on the same object. The engine
 * calls back through the EngineScreens overrides, which read and set the check boxes, the prompt
 * and the wait box. RunSequencerTimer() hands control the other way, to the engine window whose
 * timer ticks the engine.
 */
#include "installer_app.h"

#include <exception>

#include "resource.h"
#include "texts.h"
#include "timers.h"
#include "win32/text.h"

namespace rz::qsetup {
namespace {

INT_PTR CALLBACK WaitBoxProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Line breaks as an edit control shows them.
std::wstring EditText(std::string_view text) {
  // An edit control breaks lines at CR LF, so "a\nb" becomes "a\r\nb". The text must hold bare
  // line feeds, since a CR already there would be doubled.
  std::wstring out;
  for (wchar_t c : Wide(text)) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

}  // namespace

std::wstring Wide(std::string_view text) { return win32::AnsiToUtf16(text); }

InstallerApp* AppOf(HWND dialog, UINT message, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG yield null, so callers test the pointer before use.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return reinterpret_cast<InstallerApp*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The parameter has been moved from when engine is built, hence this->folders; folders must stay
// declared before engine.
InstallerApp::InstallerApp(HINSTANCE instance, installer::InstallerSystem& system, installer::InstallerFolders folders)
    : instance(instance), system(system), folders(std::move(folders)), engine(system, *this, this->folders.package) {}

InstallerApp::~InstallerApp() {
  // Reverse of the order in Create(); after a failed Create() some handles are null.
  for (HWND window : {wait, engineWindow, ports, wizard, start}) {
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  }
}

bool InstallerApp::Create() {
  const auto self = reinterpret_cast<LPARAM>(this);
  start = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_START), nullptr, StartScreenProc, self);
  wizard = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_WIZARD), nullptr, WizardProc, self);
  ports = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_PORTS), nullptr, PortSelectionProc, self);
  engineWindow = CreateEngineWindow(*this);
  wait = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_WAIT), nullptr, WaitBoxProc, self);
  if (!start || !wizard || !ports || !engineWindow || !wait) return false;
  ShowWindow(start, SW_SHOW);
  return true;
}

int InstallerApp::Run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    try {
      if (IsDialogMessageW(start, &message) || IsDialogMessageW(wizard, &message) ||
          IsDialogMessageW(ports, &message)) {
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } catch (const std::exception& e) {
      system.ShowBox(installer::BoxKind::kError, e.what());
    }
  }
  return static_cast<int>(message.wParam);
}

bool InstallerApp::WindowsDriverChosen() { return IsDlgButtonChecked(wizard, IDC_WINDOWS_DRIVER) == BST_CHECKED; }

bool InstallerApp::OposDriverChosen() { return IsDlgButtonChecked(wizard, IDC_OPOS_DRIVER) == BST_CHECKED; }

void InstallerApp::UncheckWindowsDriver() { CheckDlgButton(wizard, IDC_WINDOWS_DRIVER, BST_UNCHECKED); }

void InstallerApp::ResetOposChoice() {
  CheckDlgButton(wizard, IDC_OPOS_DRIVER, BST_UNCHECKED);
  EnableWindow(GetDlgItem(wizard, IDC_WINDOWS_DRIVER), TRUE);
  EnableWindow(GetDlgItem(wizard, IDC_OPOS_DRIVER), TRUE);
}

void InstallerApp::ShowWaitBox() { ShowWindow(wait, SW_SHOW); }

void InstallerApp::CloseWaitBox() { ShowWindow(wait, SW_HIDE); }

void InstallerApp::ShowPrompt(int state) {
  promptState = state;
  SetDlgItemTextW(ports, IDC_PROMPT, EditText(installer::texts::PromptText(state)).c_str());
}

// Sent, not posted: Cancel() has run and the fresh wizard is shown before this returns. The
// message reaches the port selection although Install() disabled it, as that blocks only mouse and
// keyboard input.
void InstallerApp::FinishPortSelection() { SendMessageW(ports, WM_COMMAND, MAKEWPARAM(IDC_CANCEL_PORTS, BN_CLICKED), 0); }

void InstallerApp::RunSequencerTimer() { SetTimer(engineWindow, kSequencerTimer, engine.Sequencer().IntervalMs(), nullptr); }

void InstallerApp::ShowFreshWizard() {
  CheckDlgButton(wizard, IDC_WINDOWS_DRIVER, BST_UNCHECKED);
  CheckDlgButton(wizard, IDC_OPOS_DRIVER, BST_UNCHECKED);
  EnableWindow(GetDlgItem(wizard, IDC_NEXT), FALSE);
  ShowWindow(wizard, SW_SHOW);
}

}  // namespace rz::qsetup
