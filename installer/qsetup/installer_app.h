#pragma once
#include <windows.h>

#include <string>

#include "folders.h"
#include "installation_engine.h"
#include "installer_system.h"
#include "ports.h"

namespace rz::qsetup {

// The installer's windows and what they share: the start screen, the driver wizard, the port
// selection, the wait box and the hidden window of the installation engine.
class InstallerApp : public installer::EngineScreens {
 public:
  InstallerApp(HINSTANCE instance, installer::InstallerSystem& system, installer::InstallerFolders folders);
  ~InstallerApp() override;
  InstallerApp(const InstallerApp&) = delete;
  InstallerApp& operator=(const InstallerApp&) = delete;

  // Creates the windows in their order and shows the start screen.
  bool Create();
  // Runs until the start screen ends the program.
  int Run();

  // The installation engine's view of the windows.
  bool WindowsDriverChosen() override;
  bool OposDriverChosen() override;
  void UncheckWindowsDriver() override;
  void ResetOposChoice() override;
  void ShowWaitBox() override;
  void CloseWaitBox() override;
  void ShowPrompt(int promptState) override;
  void FinishPortSelection() override;

  // Starts the sequencer's timer with its current interval.
  void RunSequencerTimer();
  // The wizard again, with no driver chosen.
  void ShowFreshWizard();

  HINSTANCE instance;
  installer::InstallerSystem& system;
  installer::InstallerFolders folders;
  installer::InstallationEngine engine;
  HWND start = nullptr, wizard = nullptr, ports = nullptr, wait = nullptr, engineWindow = nullptr;
  int promptState = 0;
  installer::InterfaceKind interfaceKind = installer::InterfaceKind::kNone;
  std::string chosenPort;
  bool wizardTimerRuns = false;
};

// The windows' procedures (one file each).
INT_PTR CALLBACK StartScreenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WizardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PortSelectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND CreateEngineWindow(InstallerApp& app);

// The app a dialog was created with.
InstallerApp* AppOf(HWND dialog, UINT message, LPARAM lParam);

// ANSI text of the installer as window text.
std::wstring Wide(std::string_view text);

}  // namespace rz::qsetup
