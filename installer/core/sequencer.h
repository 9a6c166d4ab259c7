#pragma once
#include <vector>

namespace rz::installer {

// What a tick of the installation sequencer asks for, in order.
enum class SequencerAction {
  kInstallWindowsDriver,  // uncheck "Windows Driver", then install the Windows driver
  kShowWaitBox,
  kStartOposSetup,        // end the port-sharing processes, start the medium's OPOS setup program
  kStartSetupTool,        // start RZPrinterSetup, reset the OPOS choice
  kCloseWaitBox,
  kWarnUninstalled,       // the OPOS components were there before and are gone
  kReportFailed,          // nothing installed: error box, reset the OPOS choice
  kFinish,                // leave through the port selection's Cancel: the wizard again
};

// What the sequencer sees at a tick.
struct TickFacts {
  bool windowsDriverChosen = false;
  bool oposDriverChosen = false;
  bool serviceObjectPresent = false;
  bool oposSetupRunning = false;   // a setup32.exe in the process list
  bool startedSetupEnded = false;  // the program started in state 1 has ended (or never started)
  bool setupToolRunning = false;   // an RZPrinterSetup.exe in the process list
};

struct TickOutcome {
  std::vector<SequencerAction> actions;
  bool timerRuns = false;  // restart the timer with `intervalMs`
  unsigned intervalMs = 0;
};

// The installation as a state machine on a timer: 0 Windows driver, 1 OPOS setup start, 2 wait
// for the setup program to appear, 3 wait for it to end, 4 check the service object file, 5 wait
// for the setup tool, 6 finish, 7 stopped. The interval is 1000 ms until state 3 sets 5000 ms and
// state 4 sets 2000 ms; it keeps that value for later runs.
class InstallSequencer {
 public:
  static constexpr int kWindowsDriver = 0;
  static constexpr int kOposSetup = 1;
  static constexpr int kStopped = 7;
  static constexpr unsigned kFirstIntervalMs = 1000;

  // Starts at a state; the timer runs with the current interval.
  void Start(int state);
  TickOutcome Tick(const TickFacts& facts);
  // The result of starting the OPOS setup program (32 or less: it did not start).
  void SetupStarted(int result) { setupStartResult_ = result; }

  int State() const { return state_; }
  unsigned IntervalMs() const { return intervalMs_; }
  bool TimerRuns() const { return timerRuns_; }

 private:
  void TickState(const TickFacts& facts, std::vector<SequencerAction>& actions);

  int state_ = kStopped;
  unsigned intervalMs_ = kFirstIntervalMs;
  bool timerRuns_ = false;
  bool serviceObjectBefore_ = false;
  int setupStartResult_ = 0;
};

}  // namespace rz::installer
