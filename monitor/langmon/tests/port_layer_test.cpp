// ZENQLM's MONITOR2 table and port calls, driven by the spooler stand-in over file-backed ports.
#include <gtest/gtest.h>

#include "monitor_rig.h"

namespace rz::zenqlm::testing {
namespace {

// Counts up to and including the last entry named here instead of using sizeof(MONITOR2), so
// members that a newer Windows header adds after it do not change the expected size.
constexpr DWORD kMonitor2Size = offsetof(MONITOR2, pfnSendRecvBidiDataFromPort) + sizeof(void*);

class PortLayerTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a rig that is only
  // half ready. Each test gets a fresh rig, whose destructor closes whatever ports the test left
  // open.
  void SetUp() override { ASSERT_EQ(rig.Problem(), ""); }
  MonitorRig rig;
};

TEST_F(PortLayerTest, TableHasTheLanguageMonitorEntriesOnly) {
  const MONITOR2& table = rig.Spooler().Monitor();
  EXPECT_EQ(table.cbSize, kMonitor2Size);
  EXPECT_TRUE(table.pfnOpenPortEx && table.pfnStartDocPort && table.pfnWritePort && table.pfnReadPort &&
              table.pfnEndDocPort && table.pfnClosePort && table.pfnSetPortTimeOuts && table.pfnShutdown);
  // One entry that is set makes the whole chain true, so this passes only if all of them are null.
  // pfnOpenPort is among them because a language monitor is opened through pfnOpenPortEx.
  EXPECT_FALSE(table.pfnEnumPorts || table.pfnOpenPort || table.pfnAddPort || table.pfnAddPortEx ||
               table.pfnConfigurePort || table.pfnDeletePort || table.pfnXcvOpenPort || table.pfnXcvDataPort ||
               table.pfnXcvClosePort || table.pfnSendRecvBidiDataFromPort);
}

TEST_F(PortLayerTest, OpeningAPortTwiceIsBusyUntilItIsClosed) {
  HANDLE first = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(first);
  // Cleared so that an error left by an earlier call cannot pass for the expected one.
  SetLastError(0);
  EXPECT_EQ(rig.Spooler().OpenPort(L"USB001", rig.Printer()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  // The count is still 1, so the second open was turned down before it reached the port monitor.
  EXPECT_EQ(rig.Spooler().PortMonitor().Record(L"USB001").opens, 1);

  ASSERT_TRUE(rig.Close(first));
  HANDLE again = rig.OpenFilePort(L"USB001");
  EXPECT_TRUE(again);
}

TEST_F(PortLayerTest, ThePortMonitorsRefusalIsPassedOnAndLeavesNothingOpen) {
  SetLastError(0);
  EXPECT_EQ(rig.Spooler().OpenPort(L"USB077", rig.Printer()), nullptr);  // no route: the port monitor refuses
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
  // The same name opens once it has a route, which shows that the refused attempt did not leave
  // the port marked as in use.
  EXPECT_TRUE(rig.OpenFilePort(L"USB077"));
}

TEST_F(PortLayerTest, BadArgumentsAndHandlesAreRefused) {
  const MONITOR2& lm = rig.Spooler().Monitor();
  // A copy, so that taking out one entry leaves the port monitor's own table whole for the valid
  // open further down.
  MONITOR2 incomplete = *rig.Spooler().PortMonitor().Table();
  incomplete.pfnWritePort = nullptr;
  HANDLE port = nullptr;
  std::wstring name = L"USB001", printer = rig.Printer();
  SetLastError(0);
  EXPECT_FALSE(lm.pfnOpenPortEx(nullptr, rig.Spooler().PortMonitor().MonitorHandle(), name.data(), printer.data(),
                                &port, &incomplete));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HANDLE open = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(open);
  int notAPort = 0x4C58;  // carries the tag value, but is no port of the monitor
  DWORD written = 0;
  BYTE byte = 0;
  EXPECT_FALSE(lm.pfnWritePort(&notAPort, &byte, 1, &written));
  EXPECT_FALSE(lm.pfnEndDocPort(&notAPort));
  EXPECT_FALSE(lm.pfnClosePort(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  std::wstring doc = L"Doc", type = L"RAW";
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  // Each of the two calls has one fault: here the document info is good and only the level, 2, is
  // wrong; the next has the right level, 1, but no info. The distinct error codes show which check
  // refused.
  EXPECT_FALSE(lm.pfnStartDocPort(open, printer.data(), 1, 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_FALSE(lm.pfnStartDocPort(open, printer.data(), 1, 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(PortLayerTest, JobReachesThePortWholeAndLeavesTheQueueAsPrinted) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const Bytes data = Pattern(10000);
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Receipt 1", L"tester");
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 1"));
  EXPECT_EQ(rig.Spooler().Write(port, job, data, 3000), data.size());
  ASSERT_TRUE(rig.Spooler().EndDoc(port));

  // Comparing the whole vector fixes the order and also rules out further commands. It is read
  // before Remove() takes the job out of the queue.
  EXPECT_EQ(rig.Queue().Commands(job), (std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER, JOB_CONTROL_LAST_PAGE_EJECTED,
                                                          JOB_CONTROL_CANCEL}));
  rig.Queue().Remove(job);
  const auto record = rig.Spooler().PortMonitor().Record(L"USB001");
  EXPECT_EQ(record.startDocs, 1);
  EXPECT_EQ(record.endDocs, 1);
  ASSERT_TRUE(rig.Close(port));
  // Compared without WithoutStatusRequests(), so a single status request written to this port
  // during the job would fail the test.
  EXPECT_EQ(rig.FileContents(L"USB001"), data);
}

TEST_F(PortLayerTest, ASecondStartOnAPortIsBusyAndTheFirstJobGoesOn) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const DWORD first = rig.Queue().Submit(rig.Printer(), L"First", L"tester");
  const DWORD second = rig.Queue().Submit(rig.Printer(), L"Second", L"tester");
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), first, L"First"));
  SetLastError(0);
  EXPECT_FALSE(rig.Spooler().StartDoc(port, rig.Printer(), second, L"Second"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  // The refused start must not have touched the running job: its write is still taken in full and
  // its end still succeeds.
  EXPECT_EQ(rig.Spooler().Write(port, first, Pattern(100)), 100u);
  EXPECT_TRUE(rig.Spooler().EndDoc(port));
}

TEST_F(PortLayerTest, AJobAlreadyBeingDeletedDoesNotStartAndFreesThePort) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const DWORD doomed = rig.Queue().Submit(rig.Printer(), L"Doomed", L"tester");
  // Marked before StartDoc, so the monitor meets a job that is already on its way out when it
  // tries to start it.
  rig.Queue().MarkDeleting(doomed);
  EXPECT_FALSE(rig.Spooler().StartDoc(port, rig.Printer(), doomed, L"Doomed"));
  const std::vector<DWORD> commands = rig.Queue().Commands(doomed);
  // Fatal on purpose, since front() on an empty vector is undefined.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), static_cast<DWORD>(JOB_CONTROL_LAST_PAGE_EJECTED));
  const auto record = rig.Spooler().PortMonitor().Record(L"USB001");
  // Compares the two counts with each other, not with a number: the port monitor may have seen no
  // start at all, but each start it did see needs its end.
  EXPECT_EQ(record.startDocs, record.endDocs);

  // Port, job lock and job semaphore are free again: the next job runs and is followed.
  const auto run = rig.Spooler().Print(port, rig.Printer(), L"Next", Pattern(500));
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.accepted, 500u);
  EXPECT_TRUE(run.ended);
}

TEST_F(PortLayerTest, PortsOfOtherKindsPrintWithoutStatus) {
  HANDLE port = rig.OpenFilePort(L"FILE9:");
  ASSERT_TRUE(port);
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Plain", L"tester");
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"Plain"));
  // Checked between StartDoc and EndDoc, while the job is running, because an empty name after the
  // end would prove nothing about this kind of port.
  EXPECT_EQ(monitor::FieldText(rig.Block().documentName), "");
  // 9000 bytes is more than twice 4096, the piece limit that port_rules_test.cpp expects for ports
  // of this kind.
  EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(9000)), 9000u);
  EXPECT_TRUE(rig.Spooler().EndDoc(port));
  rig.Queue().Remove(job);
  ASSERT_TRUE(rig.Close(port));
  EXPECT_EQ(rig.FileContents(L"FILE9:"), Pattern(9000));
}

TEST_F(PortLayerTest, ClosingAPortEndsItsWatcherAndClearsTheQueueStatus) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const ULONGLONG before = GetTickCount64();
  ASSERT_TRUE(rig.Close(port));
  EXPECT_LT(GetTickCount64() - before, 900u) << "the close waits for the watcher, not a fixed pause";
  // Needed beside the next check: a status of 0 could also mean that nobody ever set it, while at
  // least one change shows that the monitor did.
  EXPECT_GE(rig.Queue().QueueStatusChanges(rig.Printer()), 1);
  EXPECT_EQ(rig.Queue().QueueStatus(rig.Printer()), 0u);
  EXPECT_EQ(rig.Spooler().PortMonitor().Record(L"USB001").closes, 1);
}

}  // namespace
}  // namespace rz::zenqlm::testing
