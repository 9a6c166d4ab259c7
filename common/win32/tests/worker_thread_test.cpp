/*
 * Takes WorkerThread through start, stop, restart and a stop that runs out of time, and checks the
 * exit codes it keeps. The thread bodies share atomics or an event with the test, which lets the
 * test wait for a known point in the body or hold the body back. The last test measures how soon a
 * stop ends a long SleepFor.
 */
#include "win32/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace rz::win32 {
namespace {

using StartResult = WorkerThread::StartResult;
using StopResult = WorkerThread::StopResult;

// Waits for `condition` with a generous limit.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD limitMs = 10000) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  while (!condition()) {
    // The condition is tested before the limit, so it is checked at least once even with a limit
    // of 0.
    if (GetTickCount64() >= end) return false;
    Sleep(5);
  }
  return true;
}

TEST(WorkerThreadTest, BodyRunsUntilStopFlagAndItsExitCodeIsKept) {
  std::atomic<int> loops{0};
  WorkerThread thread([&](const StopFlag& stop) -> DWORD {
    while (!stop.IsSet()) {
      ++loops;
      Sleep(1);
    }
    return 42;
  });
  // No exit code is not the same as exit code 0: no thread has ended yet.
  EXPECT_FALSE(thread.LastExitCode());
  ASSERT_EQ(thread.Start(), StartResult::kStarted);
  EXPECT_TRUE(thread.IsStarted());
  // Makes sure the body is looping before the stop; a very early Stop could end it before its
  // first pass.
  ASSERT_TRUE(WaitUntil([&] { return loops.load() > 3; }));
  EXPECT_FALSE(thread.Flag().IsSet());

  EXPECT_EQ(thread.Stop(), StopResult::kEnded);
  EXPECT_FALSE(thread.IsStarted());
  EXPECT_EQ(thread.LastExitCode(), 42u);
  EXPECT_EQ(thread.Stop(), StopResult::kNotStarted) << "stopping twice is harmless";
}

TEST(WorkerThreadTest, SecondStartWhileStartedCreatesNoSecondThread) {
  std::atomic<int> runs{0};
  WorkerThread thread([&](const StopFlag& stop) -> DWORD {
    ++runs;
    stop.SleepFor(INFINITE);
    return 0;
  });
  ASSERT_EQ(thread.Start(), StartResult::kStarted);
  EXPECT_EQ(thread.Start(), StartResult::kAlreadyStarted);
  // Start can return before the body has run, so the count has to be waited for.
  ASSERT_TRUE(WaitUntil([&] { return runs.load() == 1; }));
  EXPECT_EQ(thread.Stop(), StopResult::kEnded);
  EXPECT_EQ(runs.load(), 1);

  ASSERT_EQ(thread.Start(), StartResult::kStarted) << "restart after stop clears the flag";
  ASSERT_TRUE(WaitUntil([&] { return runs.load() == 2; }));
  EXPECT_EQ(thread.Stop(), StopResult::kEnded);
}

TEST(WorkerThreadTest, ExitCodeOfStillActiveDoesNotLookLikeARunningThread) {
  // GetExitCodeThread gives this same value for a thread that is still running, so a Stop that
  // polled the exit code would never see this one end.
  WorkerThread thread([](const StopFlag&) -> DWORD { return STILL_ACTIVE; });
  ASSERT_EQ(thread.Start(), StartResult::kStarted);
  WorkerThread::StopOptions options;
  options.limitMs = 10000;
  EXPECT_EQ(thread.Stop(options), StopResult::kEnded);
  EXPECT_EQ(thread.LastExitCode(), static_cast<DWORD>(STILL_ACTIVE));
}

TEST(WorkerThreadTest, LimitedStopOfAThreadIgnoringTheFlagTimesOutAndCanBeRetried) {
  // Declared before the thread, so it is destroyed after it and outlives the worker that waits on
  // it.
  NamedEvent release("", true, false);
  WorkerThread thread([&](const StopFlag&) -> DWORD {
    release.Wait(INFINITE);
    return 7;
  });
  ASSERT_EQ(thread.Start(), StartResult::kStarted);
  WorkerThread::StopOptions options;
  options.limitMs = 300;
  const ULONGLONG begin = GetTickCount64();
  EXPECT_EQ(thread.Stop(options), StopResult::kTimedOut);
  // Again 50 ms below the limit, for the coarse tick count.
  EXPECT_GE(GetTickCount64() - begin, 250u);
  // A time-out keeps the handle and leaves the flag set, so the second Stop can finish once the
  // body returns.
  EXPECT_TRUE(thread.IsStarted());
  EXPECT_TRUE(thread.Flag().IsSet());

  release.Set();
  EXPECT_EQ(thread.Stop(), StopResult::kEnded);
  EXPECT_EQ(thread.LastExitCode(), 7u);
}

TEST(StopFlagTest, SleepForWakesEarlyWhenStopped) {
  std::atomic<ULONGLONG> slept{0};
  WorkerThread thread([&](const StopFlag& stop) -> DWORD {
    const ULONGLONG begin = GetTickCount64();
    const bool stopped = stop.SleepFor(60000);
    slept = GetTickCount64() - begin;
    return stopped ? 1 : 0;
  });
  ASSERT_EQ(thread.Start(), StartResult::kStarted);
  // Gives the worker time to fall asleep. If Stop still came first, SleepFor would see the flag
  // and return true at once.
  Sleep(50);
  EXPECT_EQ(thread.Stop(), StopResult::kEnded);
  EXPECT_EQ(thread.LastExitCode(), 1u);
  // Far below the 60000 ms asked for, so the stop ended the sleep and not the time-out.
  EXPECT_LT(slept.load(), 30000u);
}

}  // namespace
}  // namespace rz::win32
