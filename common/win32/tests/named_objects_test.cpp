/*
 * Exercises the semaphore, mutex and event wrappers and WaitOn on real kernel objects. The
 * competing side is a second handle, another thread or a child process started through RunSelf.
 * Zero or short time-outs show whether an object is free without blocking the test.
 */
#include "win32/named_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "child_process.h"

namespace rz::win32 {
namespace {

// Names unique to this process, so parallel test processes never meet.
std::string UniqueName(const std::string& stem) {
  return "RZ240Test" + stem + std::to_string(GetCurrentProcessId());
}

TEST(NamedSemaphoreTest, SecondHandleOfSameNameCannotTakeHeldCount) {
  const std::string name = UniqueName("Claim");
  NamedSemaphore first(name, 1, 1);
  ASSERT_TRUE(first.IsValid());
  EXPECT_FALSE(first.AlreadyExisted());
  NamedSemaphore second(name, 1, 1);
  ASSERT_TRUE(second.IsValid());
  EXPECT_TRUE(second.AlreadyExisted());

  ASSERT_EQ(first.Wait(0), WaitResult::kObtained);
  // Both handles refer to one count, which the first wait took from 1 to 0.
  EXPECT_EQ(second.Wait(0), WaitResult::kTimeout);
  LONG previous = -1;
  ASSERT_TRUE(first.Release(1, &previous));
  // The count before the release was 0; the start value -1 shows that the call really wrote it.
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(second.Wait(0), WaitResult::kObtained);
  EXPECT_TRUE(second.Release());
  EXPECT_FALSE(second.Release()) << "maximum count 1 must refuse a second release";
}

TEST(NamedSemaphoreTest, HolderExcludesAnotherProcess) {
  const std::string name = UniqueName("CrossProcess");
  NamedSemaphore semaphore(name, 1, 1);
  ASSERT_EQ(semaphore.Wait(0), WaitResult::kObtained);
  // The child finds the count at 0 and times out. After the release below, the same command
  // obtains it.
  EXPECT_EQ(testing::RunSelf("--try-semaphore " + name, 60000), testing::kChildTimeout);
  ASSERT_TRUE(semaphore.Release());
  EXPECT_EQ(testing::RunSelf("--try-semaphore " + name, 60000), testing::kChildObtained);
}

TEST(NamedSemaphoreTest, TimedWaitTimesOutAfterRoughlyItsLimit) {
  NamedSemaphore semaphore(UniqueName("Timed"), 0, 1);
  const ULONGLONG begin = GetTickCount64();
  EXPECT_EQ(semaphore.Wait(200), WaitResult::kTimeout);
  // The bound is 50 ms under the limit because GetTickCount64 advances in steps of roughly 10 to
  // 16 ms.
  EXPECT_GE(GetTickCount64() - begin, 150u);
}

TEST(NamedMutexTest, OwnerThreadEndingWithoutReleaseIsReportedAsAbandoned) {
  const std::string name = UniqueName("Abandoned");
  NamedMutex mutex(name);  // keeps the object alive after the owner's handle closes
  ASSERT_TRUE(mutex.IsValid());
  std::thread([&] {
    // Closing a handle does not give up ownership of a mutex, so the end of this thread leaves it
    // abandoned.
    NamedMutex owner(name);
    ASSERT_EQ(owner.Wait(INFINITE), WaitResult::kObtained);
  }).join();

  const WaitResult result = mutex.Wait(5000);
  EXPECT_EQ(result, WaitResult::kAbandoned);
  EXPECT_TRUE(Holds(result));
  // An abandoned wait still made this thread the owner, so it has to release as usual.
  EXPECT_TRUE(mutex.Release());
  EXPECT_EQ(mutex.Wait(0), WaitResult::kObtained) << "abandonment is reported once";
  mutex.Release();
}

TEST(NamedMutexTest, OwnedMutexTimesOutForAnotherThread) {
  const std::string name = UniqueName("Owned");
  NamedMutex owner(name, true);
  ASSERT_TRUE(owner.IsValid());
  WaitResult other = WaitResult::kObtained;
  // Needs another thread, since the owner of a mutex can take it again without waiting.
  std::thread([&] {
    NamedMutex mutex(name);
    other = mutex.Wait(50);
  }).join();
  EXPECT_EQ(other, WaitResult::kTimeout);
  EXPECT_TRUE(owner.Release());
}

TEST(NamedEventTest, ManualResetStaysSetUntilReset) {
  NamedEvent event("", true, false);
  ASSERT_TRUE(event.IsValid());
  EXPECT_EQ(event.Wait(0), WaitResult::kTimeout);
  ASSERT_TRUE(event.Set());
  EXPECT_EQ(event.Wait(0), WaitResult::kObtained);
  // A wait does not clear a manual-reset event, so the second one succeeds as well; an auto-reset
  // event would time out here.
  EXPECT_EQ(event.Wait(0), WaitResult::kObtained);
  ASSERT_TRUE(event.Reset());
  EXPECT_EQ(event.Wait(0), WaitResult::kTimeout);
}

TEST(WaitOnTest, NullHandleFails) {
  EXPECT_EQ(WaitOn(nullptr, 0), WaitResult::kFailed);
  EXPECT_FALSE(Holds(WaitResult::kFailed));
  EXPECT_FALSE(Holds(WaitResult::kTimeout));
}

}  // namespace
}  // namespace rz::win32
