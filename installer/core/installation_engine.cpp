/*
 * Carries out the installation in timer ticks. The Start methods only arm the sequencer; each Tick
 * collects facts from the screens and the system, lets the sequencer choose actions and performs
 * them in order. The engine thus holds the how, the sequencer the when. The result of starting the
 * OPOS setup is passed back to the sequencer.
 */
#include "installation_engine.h"

#include "commands.h"
#include "folders.h"
#include "texts.h"

namespace rz::installer {

DriverInstallOutcome JudgeDriverInstall(bool commandRun, int printersBefore, int printersAfter) {
  if (!commandRun) return DriverInstallOutcome::kRefused;
  // Success is read from the printer count: 3 before and 4 after succeeded, 3 and 3 failed. If the
  // printers cannot be listed, both counts are 0 and the result is failed.
  return printersBefore == printersAfter ? DriverInstallOutcome::kFailed : DriverInstallOutcome::kSucceeded;
}

// The system and screens are held by reference and must outlive the engine. The package folder has
// to end in a backslash, because the path functions append to it directly.
InstallationEngine::InstallationEngine(InstallerSystem& system, EngineScreens& screens, std::string packageFolder)
    : system_(system), screens_(screens), packageFolder_(std::move(packageFolder)) {}

void InstallationEngine::StartWindowsDriver(std::string portName, InterfaceKind kind) {
  // Kept for a later tick, where RunPrintUi uses the port and InstallWindowsDriver the interface.
  portName_ = std::move(portName);
  interface_ = kind;
  sequencer_.Start(InstallSequencer::kWindowsDriver);
}

void InstallationEngine::StartOpos() { sequencer_.Start(InstallSequencer::kOposSetup); }

TickOutcome InstallationEngine::Tick() {
  if (!sequencer_.TimerRuns()) return {};
  const std::string systemFolder = system_.SystemFolder();
  // The drive letter is the first character of the system folder, "C" for "C:\Windows\System32\",
  // and also C when that folder is unknown.
  const char drive = systemFolder.empty() ? 'C' : systemFolder[0];
  // The facts are one snapshot taken before any action, so what an action changes is seen only by
  // the next tick.
  TickOutcome outcome = sequencer_.Tick(Facts(drive));
  for (SequencerAction action : outcome.actions) Carry(action, drive);
  return outcome;
}

TickFacts InstallationEngine::Facts(char drive) {
  TickFacts facts;
  facts.windowsDriverChosen = screens_.WindowsDriverChosen();
  facts.oposDriverChosen = screens_.OposDriverChosen();
  facts.serviceObjectPresent = system_.FileExists(ServiceObjectPath(drive));
  facts.oposSetupRunning = system_.IsProcessRunning(kOposSetupProgram);
  facts.startedSetupEnded = system_.ShellStartedEnded();
  facts.setupToolRunning = system_.IsProcessRunning(kSetupToolProgram);
  return facts;
}

void InstallationEngine::Carry(SequencerAction action, char drive) {
  switch (action) {
    case SequencerAction::kInstallWindowsDriver:
      // Unchecked before the installation runs, so whatever its result, the next tick no longer
      // finds this driver chosen.
      screens_.UncheckWindowsDriver();
      InstallWindowsDriver();
      break;
    case SequencerAction::kShowWaitBox:
      screens_.ShowWaitBox();
      break;
    case SequencerAction::kStartOposSetup:
      StartOposSetup(drive);
      break;
    case SequencerAction::kStartSetupTool:
      StartSetupTool(drive);
      break;
    case SequencerAction::kCloseWaitBox:
      screens_.CloseWaitBox();
      break;
    case SequencerAction::kWarnUninstalled:
      system_.ShowBox(BoxKind::kCheck, texts::kOposUninstalled);
      break;
    case SequencerAction::kReportFailed:
      system_.ShowBox(BoxKind::kError, texts::kInstallationFailed);
      screens_.ResetOposChoice();
      break;
    case SequencerAction::kFinish:
      screens_.FinishPortSelection();
      break;
  }
}

void InstallationEngine::InstallWindowsDriver() {
  screens_.ShowPrompt(texts::kPromptInstalling + 1);
  // The two counts must enclose the command, as their difference is the only sign of success.
  const int before = system_.CountPrinters();
  const bool run = RunPrintUi();
  const int after = system_.CountPrinters();
  switch (JudgeDriverInstall(run, before, after)) {
    case DriverInstallOutcome::kRefused:
      // No box here: RunPrintUi has already told the user why.
      return;
    case DriverInstallOutcome::kFailed:
      system_.ShowBox(BoxKind::kError, texts::kInstallationFailed);
      return;
    case DriverInstallOutcome::kSucceeded:
      break;
  }
  // Serial ports alone need a line with their settings; for port "COM1:" it is
  // COM1:=115200,n,8,1,p.
  if (interface_ == InterfaceKind::kSerial) system_.WriteProfileText(kPortsSection, portName_, kComPortMode);
  screens_.ShowPrompt(texts::kPromptInstalling + 2);
  system_.ShowBox(BoxKind::kCompletion, texts::kWindowsDriverSucceeded);
  system_.PromptReboot();
}

bool InstallationEngine::RunPrintUi() {
  const std::string command = PrintUiCommand(packageFolder_, portName_);
  if (ContainsCharDbcs(command, '@', [this](unsigned char byte) { return system_.IsLeadByte(byte); })) {
    system_.ShowBox(BoxKind::kError, texts::kAtSignInFolder);
    return false;
  }
  // The result is not used: a program that did not start leaves the printer count unchanged, which
  // is then judged as failed.
  system_.RunAndWait(system_.SystemFolder() + std::string(kRundll32), command);
  return true;
}

void InstallationEngine::StartOposSetup(char drive) {
  // The shared port program of an existing OPOS installation is ended before the setup starts.
  system_.EndProcessesOf(SharedPortPath(drive));
  // The sequencer gets the shell's result, where 32 or less means the setup did not start.
  sequencer_.SetupStarted(system_.ShellStart(OposSetupPath(packageFolder_)));
}

void InstallationEngine::StartSetupTool(char drive) {
  const std::string tool = SetupToolPath(drive);
  // The quoted path is repeated as the first word of the command line, where a program expects its
  // own name.
  system_.Start(tool, "\"" + tool + "\"");
  screens_.ResetOposChoice();
}

}  // namespace rz::installer
