/*
 * Checks that Guarded runs a whole read-modify-write under its lock, and that CriticalSection
 * keeps a second thread out while a Lock is in scope.
 */
#include "win32/guarded.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace rz::win32 {
namespace {

TEST(GuardedTest, ReadModifyWriteFromManyThreadsLosesNoUpdate) {
  Guarded<long> counter(0);
  constexpr int kThreads = 8;
  constexpr int kIncrements = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // The increment has to happen inside With: a Get followed by a Set would let two threads
      // read the same value and lose one update. The expected total is 8 * 20000 = 160000.
      for (int i = 0; i < kIncrements; ++i) counter.With([](long& value) { ++value; });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter.Get(), static_cast<long>(kThreads) * kIncrements);
}

TEST(GuardedTest, GetSetAndExchangeKeepWholeValues) {
  Guarded<std::string> text("first");
  EXPECT_EQ(text.Exchange("second"), "first");
  text.Set("third");
  EXPECT_EQ(text.Get(), "third");
  const Guarded<std::string>& readOnly = text;
  EXPECT_EQ(readOnly.With([](const std::string& value) { return value.size(); }), 5u);
}

TEST(LockTest, HeldSectionExcludesOtherThreadsUntilScopeEnds) {
  CriticalSection section;
  bool otherGotIt = true;
  {
    Lock lock(section);
    // Tried on another thread because a critical section lets its owner enter again.
    std::thread([&] { otherGotIt = section.TryEnter(); }).join();
  }
  EXPECT_FALSE(otherGotIt);
  bool afterRelease = false;
  std::thread([&] {
    afterRelease = section.TryEnter();
    if (afterRelease) section.Leave();
  }).join();
  EXPECT_TRUE(afterRelease);
}

}  // namespace
}  // namespace rz::win32
