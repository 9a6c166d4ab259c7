#pragma once
#include <string>

#include "installer_system.h"
#include "ports.h"
#include "sequencer.h"

namespace rz::installer {

// What the installation does to the installer's windows.
class EngineScreens {
 public:
  virtual ~EngineScreens() = default;
  virtual bool WindowsDriverChosen() = 0;
  virtual bool OposDriverChosen() = 0;
  virtual void UncheckWindowsDriver() = 0;
  // "OPOS Driver (USB/Serial)" unchecked, both driver radios enabled.
  virtual void ResetOposChoice() = 0;
  virtual void ShowWaitBox() = 0;
  virtual void CloseWaitBox() = 0;
  // The port selection's prompt, shown at once.
  virtual void ShowPrompt(int promptState) = 0;
  // The port selection's Cancel: the wizard again.
  virtual void FinishPortSelection() = 0;
};

// Outcome of the Windows driver installation.
enum class DriverInstallOutcome { kRefused, kFailed, kSucceeded };
DriverInstallOutcome JudgeDriverInstall(bool commandRun, int printersBefore, int printersAfter);

// The hidden installation engine: the sequencer's ticks carried out with the system's calls.
class InstallationEngine {
 public:
  InstallationEngine(InstallerSystem& system, EngineScreens& screens, std::string packageFolder);

  // Install on the port selection: the Windows driver on that port.
  void StartWindowsDriver(std::string portName, InterfaceKind kind);
  // The wizard's timer with the OPOS driver chosen.
  void StartOpos();
  // A tick of the sequencer's timer; says whether and when to tick again.
  TickOutcome Tick();

  const InstallSequencer& Sequencer() const { return sequencer_; }

 private:
  TickFacts Facts(char drive);
  void Carry(SequencerAction action, char drive);
  void InstallWindowsDriver();
  bool RunPrintUi();
  void StartOposSetup(char drive);
  void StartSetupTool(char drive);

  InstallerSystem& system_;
  EngineScreens& screens_;
  std::string packageFolder_;
  std::string portName_;
  InterfaceKind interface_ = InterfaceKind::kNone;
  InstallSequencer sequencer_;
};

}  // namespace rz::installer
