/*
 * Tests the installation state machine in two ways. The table brings a sequencer to one state,
 * gives it a single tick and compares the next state, interval and actions. The clock test plays a
 * whole OPOS run against simulated times, where the facts of a tick follow from the actions of
 * earlier ones.
 */
#include "sequencer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rz::installer {
namespace {

using A = SequencerAction;

// Facts of one tick.
TickFacts Facts(bool windows, bool opos, bool file, bool setupRunning, bool setupEnded, bool toolRunning) {
  // Aggregate initialization goes by position, so the parameters must keep the member order of
  // TickFacts; swapped bools would still compile.
  return TickFacts{windows, opos, file, setupRunning, setupEnded, toolRunning};
}

// A sequencer brought to `state` the way a run gets there (state 2 and later through an OPOS run
// whose service object file was or was not there before and whose start had that result).
InstallSequencer At(int state, bool fileBefore, int startResult) {
  InstallSequencer s;
  if (state == 0) {
    s.Start(0);
    return s;
  }
  s.Start(1);
  if (state == 1) return s;
  // This tick in state 1 records fileBefore, which later decides between the warning and the
  // failure report.
  s.Tick(Facts(false, true, fileBefore, false, false, false));
  s.SetupStarted(startResult);
  const TickFacts steps[] = {Facts(false, true, false, true, false, false),   // 2 -> 3
                             Facts(false, true, false, false, true, false),   // 3 -> 4
                             Facts(false, true, true, false, true, true),     // 4 -> 5
                             Facts(false, true, true, false, true, false)};   // 5 -> 6
  // steps[0] belongs to state 2, so reaching state 4 takes steps 0 and 1. The array ends with the
  // tick from 5 to 6, so `state` can be 6 at most.
  for (int i = 2; i < state; ++i) s.Tick(steps[i - 2]);
  return s;
}

struct StepCase {
  const char* name;
  int state;
  bool fileBefore;
  int startResult;
  TickFacts facts;
  int next;
  unsigned intervalMs;
  bool timerRuns;
  std::vector<A> actions;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class SequencerStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SequencerStepTest, NextStateIntervalAndActions) {
  const StepCase& c = GetParam();
  InstallSequencer s = At(c.state, c.fileBefore, c.startResult);
  // A failed preparation stops the case here, so the checks below judge just the one tick.
  ASSERT_EQ(s.State(), c.state);
  const TickOutcome outcome = s.Tick(c.facts);
  EXPECT_EQ(s.State(), c.next);
  EXPECT_EQ(outcome.timerRuns, c.timerRuns);
  // A stopped timer has no use for an interval: the case for state 6 lists 0, although the outcome
  // still carries 2000.
  if (c.timerRuns) {
    EXPECT_EQ(outcome.intervalMs, c.intervalMs);
  }
  EXPECT_EQ(outcome.actions, c.actions);
}

constexpr int kStarted = 42;  // a shell result that means started
constexpr int kNotFound = 2;  // file not found

// The interval is the one in force after the tick. States 0 to 2 leave it at 1000, state 3 sets
// 5000 even while the setup program runs on, and state 4 sets 2000, which state 5 keeps.
INSTANTIATE_TEST_SUITE_P(
    States, SequencerStepTest,
    ::testing::Values(
        StepCase{"0: windows driver chosen", 0, false, 0, Facts(true, false, false, false, false, false), 1, 1000,
                 true, {A::kInstallWindowsDriver}},
        StepCase{"0: nothing chosen", 0, false, 0, Facts(false, false, false, false, false, false), 1, 1000, true, {}},
        StepCase{"1: opos chosen", 1, false, 0, Facts(false, true, false, false, false, false), 2, 1000, true,
                 {A::kShowWaitBox, A::kStartOposSetup}},
        StepCase{"1: opos not chosen finishes", 1, false, 0, Facts(false, false, true, false, false, false), 6, 1000,
                 true, {}},
        StepCase{"2: setup not seen yet", 2, false, kStarted, Facts(false, true, false, false, false, false), 2, 1000,
                 true, {}},
        StepCase{"2: setup seen", 2, false, kStarted, Facts(false, true, false, true, false, false), 3, 1000, true,
                 {}},
        StepCase{"2: setup did not start", 2, false, kNotFound, Facts(false, true, false, false, true, false), 3,
                 1000, true, {}},
        StepCase{"2: setup started and ended within a tick", 2, false, kStarted,
                 Facts(false, true, false, false, true, false), 3, 1000, true, {}},
        StepCase{"3: setup still runs", 3, false, kStarted, Facts(false, true, false, true, false, false), 3, 5000,
                 true, {}},
        StepCase{"3: setup ended", 3, false, kStarted, Facts(false, true, false, false, true, false), 4, 5000, true,
                 {}},
        StepCase{"4: installed", 4, false, kStarted, Facts(false, true, true, false, true, false), 5, 2000, true,
                 {A::kStartSetupTool, A::kCloseWaitBox}},
        StepCase{"4: missing before and after", 4, false, kStarted, Facts(false, true, false, false, true, false), 6,
                 2000, true, {A::kReportFailed}},
        StepCase{"4: removed by the setup program", 4, true, kStarted, Facts(false, true, false, false, true, false),
                 6, 2000, true, {A::kWarnUninstalled}},
        StepCase{"5: setup tool runs", 5, false, kStarted, Facts(false, false, true, false, true, true), 5, 2000, true,
                 {}},
        StepCase{"5: setup tool ended", 5, false, kStarted, Facts(false, false, true, false, true, false), 6, 2000,
                 true, {}},
        StepCase{"6: finish, timer stays stopped", 6, false, kStarted, Facts(false, false, true, false, true, false),
                 7, 0, false, {A::kCloseWaitBox, A::kFinish}}));

TEST(SequencerTest, StoppedSequencerIgnoresTicks) {
  InstallSequencer s;
  EXPECT_FALSE(s.TimerRuns());
  // With each fact true, the stopped timer is the only reason left for an empty outcome.
  const TickOutcome outcome = s.Tick(Facts(true, true, true, true, true, true));
  EXPECT_TRUE(outcome.actions.empty());
  EXPECT_FALSE(outcome.timerRuns);
  EXPECT_EQ(s.State(), InstallSequencer::kStopped);
}

// An OPOS run on a clock: the setup program appears 1.5 s after its start and runs 12 s; the
// setup tool runs 7 s from its start. Each tick comes one interval after the previous one.
TEST(SequencerTest, OposRunOnAClock) {
  InstallSequencer s;
  s.Start(InstallSequencer::kOposSetup);
  unsigned now = 0, setupStart = 0, toolStart = 0;
  bool setupStarted = false, toolStarted = false, finished = false;
  std::vector<std::pair<unsigned, int>> entered;
  // Set to the start state, so the log below holds only states entered by a tick.
  int last = s.State();
  while (s.TimerRuns() || !finished) {
    TickFacts facts;
    facts.oposDriverChosen = true;
    // True from 1500 ms up to, but not including, 13500 ms after the start, which is 1.5 s plus 12
    // s.
    facts.oposSetupRunning = setupStarted && now >= setupStart + 1500 && now < setupStart + 13500;
    facts.startedSetupEnded = setupStarted && now >= setupStart + 13500;
    // The file appears at the moment the setup program ends, so state 4 finds it and goes on to
    // the setup tool.
    facts.serviceObjectPresent = facts.startedSetupEnded;
    facts.setupToolRunning = toolStarted && now < toolStart + 7000;
    const TickOutcome outcome = s.Tick(facts);
    for (A action : outcome.actions) {
      if (action == A::kStartOposSetup) {
        setupStarted = true;
        setupStart = now;
        // Given before the next tick; with the initial result 0, state 2 would take the start as
        // failed and move on at once.
        s.SetupStarted(42);
      }
      if (action == A::kStartSetupTool) toolStarted = (toolStart = now, true);
      if (action == A::kFinish) finished = true;
    }
    if (s.State() != last) entered.emplace_back(now, last = s.State());
    if (!outcome.timerRuns) break;
    now += outcome.intervalMs;
    // Ends the test after two simulated minutes if a state never moves on.
    ASSERT_LT(now, 120000u);
  }
  // The setup program is seen at 2000. State 3 first looks at 3000, then every 5000 ms: at 13000
  // it still runs, at 18000 it is gone. The tool starts at 23000 and runs until 30000, so the 2000
  // ms ticks notice its end at 31000.
  const std::vector<std::pair<unsigned, int>> expected = {{0, 2},      {2000, 3},  {18000, 4},
                                                          {23000, 5}, {31000, 6}, {33000, 7}};
  EXPECT_EQ(entered, expected);
  EXPECT_TRUE(finished);
  // The intervals stay for the next run.
  s.Start(InstallSequencer::kWindowsDriver);
  // 2000 was set by state 4 of the run above; Start changes the state and the timer flag but not
  // the interval.
  EXPECT_EQ(s.IntervalMs(), 2000u);
}

}  // namespace
}  // namespace rz::installer
