// The 30 s waits of the spooler's calls, on the stand-in's held clock: a port stuck in a read
// makes StartDocPort, EndDocPort and ClosePort wait for it, and while they wait, other ports
// keep printing (the port list is free); when the limit passes they go on.
#include <gtest/gtest.h>

#include <future>

#include "limited_waits.h"
#include "monitor_rig.h"
#include "simulator_port_fixture.h"

namespace rz::zenqlm::testing {
namespace {

using standins::LimitedWaits;

class LockOrderTest : public SimulatorPortTest {
 protected:
  // Only the idle poll's real-time requests ask the printer between jobs.
  bool AutomaticStatus() const override { return false; }

  void SetUp() override {
    SimulatorPortTest::SetUp();
    other = rig.OpenFilePort(L"FILE8:");
    ASSERT_TRUE(other);
    LimitedWaits::Instance().Hold(true);
  }
  // Lets go of everything a failed step may have left blocked before the calls still running
  // (members, destroyed after this) are waited for.
  void TearDown() override {
    RunClock();
    if (otherJob) {
      if (otherWrite.valid()) otherWrite.wait();
      rig.Spooler().EndDoc(other);
      rig.Queue().Remove(otherJob);
    }
    SimulatorPortTest::TearDown();
  }

  // The clock runs and the printer answers again: nothing waits on the test any more.
  void RunClock() {
    LimitedWaits::Instance().Hold(false);
    rig.Spooler().PortMonitor().HoldReads(portName, false);
  }

  // A job on the other port.
  void StartOtherJob() {
    otherJob = rig.Queue().Submit(rig.Printer(), L"Other port", L"tester");
    ASSERT_TRUE(rig.Spooler().StartDoc(other, rig.Printer(), otherJob, L"Other port"));
  }
  // The printer stops answering: the port's next read does not return.
  ::testing::AssertionResult StickReads() {
    rig.Spooler().PortMonitor().HoldReads(portName, true);
    if (WaitUntil([&] { return rig.Spooler().PortMonitor().HeldReads(portName) > 0; }, 30000)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no read of the port came within 30 s (polls so far "
                                         << rig.Spooler().PortMonitor().Record(portName).queries << ")";
  }
  // Exactly one call waits on the held clock.
  static ::testing::AssertionResult OneWaiting() {
    if (WaitUntil([] { return LimitedWaits::Instance().Waiting() == 1; }, 30000)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << LimitedWaits::Instance().Waiting()
                                         << " calls wait on the held clock after 30 s, not 1";
  }
  // A piece of the other port's job, written while this port's call waits.
  ::testing::AssertionResult OtherPortPrints() {
    otherWrite =
        std::async(std::launch::async, [&] { return rig.Spooler().Write(other, otherJob, Pattern(3000)); });
    if (otherWrite.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      return ::testing::AssertionFailure() << "the other port's write did not end within 20 s";
    }
    const std::size_t written = otherWrite.get();
    if (written != 3000u) return ::testing::AssertionFailure() << "the other port took " << written << " of 3000 bytes";
    return ::testing::AssertionSuccess();
  }

  HANDLE other = nullptr;
  DWORD otherJob = 0;
  std::future<std::size_t> otherWrite;
};

struct CallResult {
  BOOL ok;
  DWORD error;
};

// The call under test runs beside the test; a failed step leaves it to TearDown.
class StartDocTest : public LockOrderTest {
 protected:
  std::future<CallResult> start;
};

TEST_F(StartDocTest, StartDocPortWaitsForTheJobLockOutsideThePortListAndGivesUpBusy) {
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Receipt 11", L"dora");
  StartOtherJob();
  ASSERT_TRUE(StickReads());  // the watcher's idle poll holds the job lock
  start = std::async(std::launch::async, [&] {
    const BOOL ok = rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 11");
    return CallResult{ok, GetLastError()};
  });
  ASSERT_TRUE(OneWaiting()) << "StartDocPort waits for the job lock";
  EXPECT_TRUE(OtherPortPrints());
  EXPECT_EQ(start.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  LimitedWaits::Instance().PassLimit();
  const CallResult result = start.get();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_BUSY));

  RunClock();
  ASSERT_TRUE(WaitUntil([&] { return rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 11"); }, 30000))
      << "the port takes the job once the watcher lets go (error " << GetLastError() << ")";
  EXPECT_EQ(rig.Spooler().Write(port, job, ReceiptText(300)), 300u);
  EXPECT_TRUE(rig.Spooler().EndDoc(port));
  rig.Queue().Remove(job);
}

// EndDocPort and ClosePort (a job the spooler never ended) wait for a status thread stuck in a
// read, at most the limit, outside the port list.
class EndingCallTest : public LockOrderTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::future<BOOL> end;
};

TEST_P(EndingCallTest, WaitsForTheStatusThreadOutsideThePortListAndGoesOn) {
  const bool closing = GetParam();
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Receipt 12", L"dora");
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 12"));
  StartOtherJob();
  ASSERT_TRUE(StickReads());  // the job's status thread, which asks the printer until the job's data comes
  end = std::async(std::launch::async, [&] { return closing ? rig.Close(port) : rig.Spooler().EndDoc(port); });
  ASSERT_TRUE(OneWaiting()) << "waits for the status thread";
  EXPECT_TRUE(OtherPortPrints());
  EXPECT_EQ(end.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  LimitedWaits::Instance().PassLimit();
  RunClock();  // the port lock the stuck read holds
  EXPECT_TRUE(end.get());
  rig.Queue().Remove(job);
  if (closing) {
    port = rig.OpenDevicePort(portName, L"\\\\.\\" + portName);
    ASSERT_TRUE(port);
  }
  const auto run = rig.Spooler().Print(port, rig.Printer(), L"Receipt 13", ReceiptText(300));
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.accepted, 300u);
}

INSTANTIATE_TEST_SUITE_P(Calls, EndingCallTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ClosePort" : "EndDocPort");
                         });

}  // namespace
}  // namespace rz::zenqlm::testing
