/*
 * Advances an installation by one state per timer tick: the caller passes in what it observed, the
 * switch picks the next state and the actions, and the outcome says whether and when to tick
 * again. The caller carries out the actions and should hand the setup start result to SetupStarted
 * before the next tick, because state 2 reads it.
 */
#include "sequencer.h"

namespace rz::installer {
namespace {

constexpr int kLastFailedStart = 31;

}  // namespace

void InstallSequencer::Start(int state) {
  state_ = state;
  timerRuns_ = true;
}

TickOutcome InstallSequencer::Tick(const TickFacts& facts) {
  TickOutcome outcome;
  if (!timerRuns_) return outcome;
  // Cleared first, so a state must ask for its next tick; state 6 does not, which ends the run.
  timerRuns_ = false;
  TickState(facts, outcome.actions);
  outcome.timerRuns = timerRuns_;
  outcome.intervalMs = intervalMs_;
  return outcome;
}

void InstallSequencer::TickState(const TickFacts& facts, std::vector<SequencerAction>& actions) {
  using A = SequencerAction;
  switch (state_) {
    case 0:
      state_ = 1;
      if (facts.windowsDriverChosen) actions.push_back(A::kInstallWindowsDriver);
      timerRuns_ = true;
      return;
    case 1:
      // Noted before the setup program starts, so that state 4 can tell a removal from an
      // installation that left nothing.
      serviceObjectBefore_ = facts.serviceObjectPresent;
      state_ = 2;
      if (facts.oposDriverChosen) {
        actions.insert(actions.end(), {A::kShowWaitBox, A::kStartOposSetup});
      } else {
        state_ = 6;
      }
      timerRuns_ = true;
      return;
    case 2:
      if (facts.oposSetupRunning || facts.startedSetupEnded || setupStartResult_ <= kLastFailedStart) state_ = 3;
      timerRuns_ = true;
      return;
    case 3:
      if (!facts.oposSetupRunning) state_ = 4;
      intervalMs_ = 5000;
      timerRuns_ = true;
      return;
    case 4:
      if (facts.serviceObjectPresent) {
        state_ = 5;
        actions.insert(actions.end(), {A::kStartSetupTool, A::kCloseWaitBox});
      } else {
        actions.push_back(serviceObjectBefore_ ? A::kWarnUninstalled : A::kReportFailed);
        state_ = 6;
      }
      intervalMs_ = 2000;
      timerRuns_ = true;
      return;
    case 5:
      if (!facts.setupToolRunning) state_ = 6;
      timerRuns_ = true;
      return;
    case 6:
      actions.insert(actions.end(), {A::kCloseWaitBox, A::kFinish});
      state_ = 7;
      return;
    default:
      return;
  }
}

}  // namespace rz::installer
