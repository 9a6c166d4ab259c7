/*
 * Exercises SharedStatusBlock on the real named section and mutex: two openings sharing data, two
 * threads updating, a try while the mutex is taken, and the rights in the section's DACL. The
 * fixture takes the cross-program test lock before it opens the block. It does not clear the
 * block, so a test that needs known contents writes them first.
 */
#include "shared_status_block.h"

#include <aclapi.h>
#include <gtest/gtest.h>

#include <thread>

#include "test_lock.h"

namespace rz::monitor {
namespace {

class SharedStatusBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = SharedStatusBlock::OpenOrCreate();
    ASSERT_TRUE(block_) << GetLastError();
  }
  // Declared before block_, so the lock is held before the section is opened and released only
  // after it is unmapped.
  testing_support::StatusBlockTestLock lock_;
  std::unique_ptr<SharedStatusBlock> block_;
};

TEST_F(SharedStatusBlockTest, SecondOpeningSeesWhatTheFirstWrote) {
  StatusBlock written = MonitorCreationValues();
  SetField(written.printerName, "RZ240 Receipt");
  SetField(written.portName, "COM7");
  written.status = kStatusCoverOpen;
  ASSERT_TRUE(block_->Write(written));

  auto other = SharedStatusBlock::OpenOrCreate();
  ASSERT_TRUE(other);
  // block_ still keeps the section alive, so this opening must find it and not create one.
  EXPECT_FALSE(other->Created());
  StatusBlock read{};
  ASSERT_TRUE(other->Read(read));
  EXPECT_EQ(FieldText(read.printerName), "RZ240 Receipt");
  EXPECT_EQ(FieldText(read.portName), "COM7");
  EXPECT_EQ(read.status, kStatusCoverOpen);
}

TEST_F(SharedStatusBlockTest, UpdatesFromManyThreadsAreNotLost) {
  // Besides zeroing the counter, this first access makes block_ obtain its mutex handle, so the
  // two threads below only use it and do not both set it.
  ASSERT_TRUE(block_->Write(MonitorCreationValues()));
  auto bump = [this] {
    // reserved1540 serves as a counter: 2 threads of 200 increments must give 400. An update
    // overwritten by the other thread, or one that timed out, would leave less.
    for (int i = 0; i < 200; ++i) block_->Update([](StatusBlock& b) { ++b.reserved1540; });
  };
  std::thread a(bump), b(bump);
  a.join();
  b.join();
  StatusBlock read{};
  ASSERT_TRUE(block_->Read(read));
  EXPECT_EQ(read.reserved1540, 400);
}

TEST_F(SharedStatusBlockTest, TryReadGivesUpWhileAnotherHolderHasTheMutex) {
  HANDLE held = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kStatusBlockMutexName);
  // block_ gets its mutex only at its first access, so there may be none to open yet.
  if (!held) held = CreateMutexW(nullptr, FALSE, kStatusBlockMutexName);
  ASSERT_TRUE(held);
  HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The mutex must be held by another thread, since a thread that already owns it is let in again
  // and TryRead would succeed.
  std::thread holder([&] {
    WaitForSingleObject(held, INFINITE);
    SetEvent(taken);
    WaitForSingleObject(release, 10000);
    ReleaseMutex(held);
  });
  ASSERT_EQ(WaitForSingleObject(taken, 10000), WAIT_OBJECT_0);
  StatusBlock read{};
  EXPECT_FALSE(block_->TryRead(read));
  SetEvent(release);
  holder.join();
  EXPECT_TRUE(block_->TryRead(read));
  CloseHandle(taken);
  CloseHandle(release);
  CloseHandle(held);
}

// The interactive users may map the section for reading and writing, but not own or re-secure it.
TEST_F(SharedStatusBlockTest, InteractiveUsersMayReadAndWriteButNotTakeControl) {
  // READ_CONTROL is the right needed to read the DACL.
  HANDLE section = OpenFileMappingW(READ_CONTROL, FALSE, kStatusBlockMappingName);
  ASSERT_TRUE(section);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(section, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor),
            ERROR_SUCCESS);
  CloseHandle(section);
  if (!block_->Created()) {
    LocalFree(descriptor);
    GTEST_SKIP() << "section made by another process of the prefix";
  }
  ASSERT_TRUE(dacl);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID interactive = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_INTERACTIVE_RID, 0, 0, 0, 0, 0, 0, 0, &interactive));
  ACCESS_MASK granted = 0;
  // Adds up the masks of the allow entries for the interactive SID. With the mask 0x20007, the
  // read and write bits (0x4 and 0x2) are both present, while the bits for WRITE_DAC, WRITE_OWNER,
  // DELETE and GENERIC_ALL (together 0x100D0000) give 0.
  for (WORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    if (EqualSid(&ace->SidStart, interactive)) granted |= ace->Mask;
  }
  FreeSid(interactive);
  LocalFree(descriptor);
  EXPECT_EQ(granted & (FILE_MAP_READ | FILE_MAP_WRITE), static_cast<ACCESS_MASK>(FILE_MAP_READ | FILE_MAP_WRITE));
  EXPECT_EQ(granted & (WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_ALL), 0u);
}

}  // namespace
}  // namespace rz::monitor
