#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <thread>

#include "beside_program.h"
#include "child_process.h"
#include "opos/link/c_shared_port.h"
#include "opos/link/shared_port_layout.h"
#include "shared_port_fixture.h"
#include "sharedport_test_hooks.h"
#include "wait_until.h"

namespace rz::opos {
namespace {
namespace sp = shared_port;

HANDLE OpenShared(CSharedPort& port, const std::string& id, const std::string& portName) {
  return port.Open(id, portName, sp::kAccessReadWrite, 0, nullptr, sp::kOpenExisting, sp::kFlagOverlapped, nullptr,
                   1);
}

harness::ChildOutcome RunPeer(const std::string& id, const std::string& portName, const char* mode, int value) {
  const std::wstring line = L"\"" + harness::BesideProgram(L"shared_port_peer.exe") + L"\" " +
                            std::wstring(id.begin(), id.end()) + L" " + std::wstring(portName.begin(), portName.end()) +
                            L" " + std::wstring(mode, mode + strlen(mode)) + L" " + std::to_wstring(value);
  harness::ChildOutcome outcome = harness::RunChild(line, 30000);
  while (!outcome.output.empty() && (outcome.output.back() == '\n' || outcome.output.back() == '\r')) {
    outcome.output.pop_back();
  }
  return outcome;
}

// True when nobody holds the named mutex (taken and given back at once).
bool MutexIsFree(const std::string& name) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  const DWORD wait = WaitForSingleObject(mutex, 0);
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

// Windows of the port-sharing stand-ins started while this lives wait until Release (or its
// end); a start that leaves because another instance runs sets Left().
class HeldSharingWindow {
 public:
  explicit HeldSharingWindow(const std::string& id)
      : releaseName_("RZSharedPortRelease" + id),
        release_(CreateEventA(nullptr, TRUE, FALSE, releaseName_.c_str())),
        left_(CreateEventA(nullptr, TRUE, FALSE, (std::string(standin::kLeftEventPrefix) + id).c_str())) {
    SetEnvironmentVariableA(standin::kHoldWindowVariable, releaseName_.c_str());
  }
  ~HeldSharingWindow() {
    Release();
    SetEnvironmentVariableA(standin::kHoldWindowVariable, nullptr);
    CloseHandle(release_);
    CloseHandle(left_);
  }
  HeldSharingWindow(const HeldSharingWindow&) = delete;
  HeldSharingWindow& operator=(const HeldSharingWindow&) = delete;

  void Release() { SetEvent(release_); }
  HANDLE Left() const { return left_; }

 private:
  std::string releaseName_;
  HANDLE release_;
  HANDLE left_;
};

bool InstanceRuns(const std::string& id) {
  HANDLE instance = OpenMutexA(SYNCHRONIZE, FALSE, (std::string(standin::kInstanceMutexPrefix) + id).c_str());
  if (instance == nullptr) return false;
  CloseHandle(instance);
  return true;
}

using CSharedPortTest = SharedPortTest;

TEST_F(CSharedPortTest, SecondProcessSeesThePortSharedAndTheViewWordsOfTheFirst) {
  CSharedPort first;
  ASSERT_NE(OpenShared(first, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  first.ReleaseCreationLock();
  EXPECT_EQ(first.IsShared(), 0);
  ASSERT_EQ(first.SetDrawerState(1), 1);

  const harness::ChildOutcome peer = RunPeer(id_, sim.PortName(), "close", 7);
  ASSERT_TRUE(peer.finished);
  EXPECT_EQ(peer.output, "shared=1 drawer=1");
  EXPECT_EQ(first.GetDrawerState(), 7u) << "a word written by the other process";
  EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the peer's close notice took one user away";

  EXPECT_EQ(first.Close(), 1);
  EXPECT_EQ(UsersOf(sim.PortName()), 0);
  EXPECT_EQ(first.Close(), 0) << "closing twice";
  EXPECT_EQ(first.SetDrawerState(3), 1) << "the view outlives the port";
  EXPECT_EQ(first.GetDrawerState(), 3u);
  EXPECT_EQ(first.GetResetFlag(), 0u);
}

TEST_F(CSharedPortTest, ForceCloseRepeatsTheCloseNoticeUntilThePortIsDropped) {
  CSharedPort first;
  ASSERT_NE(OpenShared(first, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  first.ReleaseCreationLock();
  const harness::ChildOutcome peer = RunPeer(id_, sim.PortName(), "detach", 0);
  ASSERT_TRUE(peer.finished);
  EXPECT_EQ(peer.output, "shared=1 drawer=0");
  EXPECT_EQ(UsersOf(sim.PortName()), 2) << "a detach sends no notice";

  EXPECT_EQ(first.ForceClose(), 1);
  EXPECT_EQ(UsersOf(sim.PortName()), 0);

  CSharedPort again;
  ASSERT_NE(OpenShared(again, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  again.ReleaseCreationLock();
  EXPECT_EQ(again.IsShared(), 0) << "the port was opened afresh";
}

// The peer waits in its Open for the creation lock that the first Open holds: it never attaches
// meanwhile, and the lock is its own the moment this process gives it up. Until the peer has
// come so far, this process takes the lock back at once and looks again.
TEST_F(CSharedPortTest, SecondOpenWaitsForTheFirstOnesCreationLock) {
  CSharedPort first;
  ASSERT_NE(OpenShared(first, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  const HANDLE creation = CreateMutexA(nullptr, FALSE, sp::NamesFor(id_, sim.PortName()).creationMutex.c_str());
  ASSERT_NE(creation, nullptr);
  std::atomic<bool> done{false};
  harness::ChildOutcome peer;
  std::thread runner([&] {
    peer = RunPeer(id_, sim.PortName(), "close", 0);
    done = true;
  });
  bool holding = true;
  bool handedOver = false;
  while (holding && !handedOver && !done) {
    EXPECT_EQ(UsersOf(sim.PortName()), 1) << "the peer attached while the creation lock was held";
    ReleaseMutex(creation);
    holding = WaitForSingleObject(creation, 0) != WAIT_TIMEOUT;
    handedOver = !holding;
    if (holding) Sleep(10);
  }
  // A peer that ran through its Open in the moment the lock was free waits in its Close now.
  if (holding) ReleaseMutex(creation);
  runner.join();
  EXPECT_TRUE(peer.finished);
  EXPECT_EQ(peer.output, "shared=1 drawer=0");
  CloseHandle(creation);
  first.Close();
}

TEST_F(CSharedPortTest, RefusedPortFailsTheOpenWithNothingHeld) {
  CSharedPort port;
  const std::string forged = "C:\\windows\\win.ini";
  EXPECT_EQ(OpenShared(port, id_, forged), INVALID_HANDLE_VALUE);
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_TRUE(MutexIsFree(sp::NamesFor(id_, forged).creationMutex));
  EXPECT_EQ(port.GetDrawerState(), 0u) << "no view after a failed open";
  ASSERT_NE(OpenShared(port, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  port.ReleaseCreationLock();
  port.Close();
}

TEST_F(CSharedPortTest, ReopeningLeaksNoHandles) {
  CSharedPort port;
  auto cycle = [&] {
    ASSERT_NE(OpenShared(port, id_, sim.PortName()), INVALID_HANDLE_VALUE);
    port.ReleaseCreationLock();
    port.SetDrawerState(9);
    port.Close();
  };
  cycle();
  DWORD before = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &before));
  for (int i = 0; i < 10; ++i) cycle();
  DWORD after = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(port.GetDrawerState(), 9u) << "the words live on across reopens";
}

TEST_F(CSharedPortTest, MissingSharingWindowFailsOnceTheProgramHasEndedAndNoneCame) {
  // The stand-in leaves at once when its instance mutex is taken: no window ever appears.
  HANDLE instance = CreateMutexA(nullptr, FALSE, (std::string(standin::kInstanceMutexPrefix) + id_).c_str());
  CSharedPort port;
  port.SetSharingWindowWait({30000, 300});
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(OpenShared(port, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  EXPECT_GE(GetTickCount64() - start, 300u) << "gave up before the other start's window could come";
  EXPECT_TRUE(MutexIsFree(sp::NamesFor(id_, sim.PortName()).creationMutex));
  CloseHandle(instance);
}

TEST_F(CSharedPortTest, ProgramThatShowsNoWindowFailsTheOpenAfterTheBound) {
  HeldSharingWindow held(id_);
  CSharedPort port;
  port.SetSharingWindowWait({500, 300});
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(OpenShared(port, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  EXPECT_GE(GetTickCount64() - start, 500u);
  EXPECT_TRUE(MutexIsFree(sp::NamesFor(id_, sim.PortName()).creationMutex));
  EXPECT_TRUE(harness::WaitUntil([&] { return InstanceRuns(id_); })) << "the program ended: no bound was needed";
  held.Release();
  EXPECT_TRUE(harness::WaitUntil([&] { return SharingWindow(id_) != nullptr; })) << "for the tear-down to end it";
}

// Two Opens of one id that find no window both start the program; the second start leaves at
// once because the first runs, and its Open attaches to the first one's window once it comes.
// The second Open names the same port spelt in lower case: its own creation mutex, so the
// two Opens run at the same time.
TEST_F(CSharedPortTest, OpenWhoseStartLeftForAnotherInstanceAttachesToThatOnesWindow) {
  HeldSharingWindow held(id_);
  CSharedPort first;
  CSharedPort second;
  HANDLE firstHandle = INVALID_HANDLE_VALUE;
  HANDLE secondHandle = INVALID_HANDLE_VALUE;
  std::thread firstOpen([&] { firstHandle = OpenShared(first, id_, sim.PortName()); });
  ASSERT_TRUE(harness::WaitUntil([&] { return InstanceRuns(id_); }));

  std::string lower = sim.PortName();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::thread secondOpen([&] { secondHandle = OpenShared(second, id_, lower); });
  const DWORD left = WaitForSingleObject(held.Left(), 20000);
  held.Release();
  firstOpen.join();
  secondOpen.join();
  ASSERT_EQ(left, WAIT_OBJECT_0) << "the second start did not leave";
  ASSERT_NE(firstHandle, INVALID_HANDLE_VALUE);
  first.ReleaseCreationLock();
  ASSERT_NE(secondHandle, INVALID_HANDLE_VALUE) << "gave up when its own start left";
  second.ReleaseCreationLock();
  EXPECT_EQ(UsersOf(sim.PortName()), 2);
  EXPECT_EQ(first.IsShared() + second.IsShared(), 1);
  second.Close();
  first.Close();
}

// A reopen that searches for a sharing window that never comes (the stand-in leaves at once
// while its instance mutex is taken): meanwhile the words of the last view stay readable and
// writable, and a thread that held the locking mutex across the reopen gives it back.
TEST_F(CSharedPortTest, ReopenKeepsTheOldViewAndMutexesUntilItsOwnExist) {
  CSharedPort port;
  ASSERT_NE(OpenShared(port, id_, sim.PortName()), INVALID_HANDLE_VALUE);
  port.ReleaseCreationLock();
  ASSERT_EQ(port.SetDrawerState(1), 1);
  ASSERT_EQ(port.ForceClose(), 1);
  EndSharingProcess();
  HANDLE instance = CreateMutexA(nullptr, FALSE, (std::string(standin::kInstanceMutexPrefix) + id_).c_str());
  port.SetSharingWindowWait({30000, 300});

  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE reopened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE checked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE unlocked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    port.Lock(INFINITE);
    SetEvent(held);
    WaitForSingleObject(reopened, INFINITE);
    port.Unlock();
    SetEvent(unlocked);
    WaitForSingleObject(checked, INFINITE);  // alive, so a mutex it kept would not be abandoned
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);

  std::atomic<bool> done{false};
  HANDLE result = nullptr;
  std::thread reopen([&] {
    result = OpenShared(port, id_, sim.PortName());
    done = true;
  });
  int reads = 0;
  int lost = 0;
  while (!done) {
    ++reads;
    if (port.GetDrawerState() != 1u || port.SetDrawerState(1) != 1) ++lost;
    Sleep(20);
  }
  reopen.join();
  EXPECT_EQ(result, INVALID_HANDLE_VALUE);
  EXPECT_GT(reads, 10);
  EXPECT_EQ(lost, 0) << "the drawer word was out of reach during the reopen";
  EXPECT_EQ(port.GetDrawerState(), 1u) << "a failed reopen keeps the last view";
  EXPECT_TRUE(MutexIsFree(sp::NamesFor(id_, sim.PortName()).creationMutex));

  SetEvent(reopened);
  ASSERT_EQ(WaitForSingleObject(unlocked, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(MutexIsFree(sp::NamesFor(id_, sim.PortName()).lockingMutex))
      << "the holder's Unlock did not give back the mutex it took";
  SetEvent(checked);
  holder.join();
  for (HANDLE event : {held, reopened, checked, unlocked, instance}) CloseHandle(event);
}

TEST(SharedPortCommandLineTest, ProgramPathAndIdAreQuoted) {
  EXPECT_EQ(SharedPortCommandLine("C:\\OPOS\\RZ 240\\RZSharedPort.exe", "1 2"),
            "\"C:\\OPOS\\RZ 240\\RZSharedPort.exe\" \"1 2\"");
  EXPECT_EQ(SharedPortCommandLine("C:\\RZSharedPort.exe", "1\" & calc"), "");
}

}  // namespace
}  // namespace rz::opos
