// The printer's status read back through ZENQLM: the job's status thread and the idle poll,
// against the printer simulator behind a COM port, a USB printer path or an LPT port.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>

#include "monitor_rig.h"
#include "simulator_port_fixture.h"

namespace rz::zenqlm::testing {
namespace {

using monitor::FieldText;

// The same bits that the QueueBitsFor table expects for codes 301 and 302.
constexpr DWORD kCoverOpenBits = 0x400280;
constexpr DWORD kPaperEndBits = 0x290;

class StatusReadingTest : public SimulatorPortTest {
 protected:
  // The leading "0" makes an empty answer count as 0 instead of making stoul throw.
  std::size_t Received() const { return std::stoul("0" + sim.Query("received")); }
  Bytes ReceivedBytes() const {
    const std::string bytes = sim.ReceivedBytes();
    return Bytes(bytes.begin(), bytes.end());
  }
  // Reads the block afresh on each call, so that a WaitUntil condition sees changes made by the
  // monitor's threads.
  int BlockStatus() { return rig.Block().status; }
  DWORD QueueStatus() { return rig.Queue().QueueStatus(rig.Printer()); }
};

using StatusOnEachLinkTest = OnEachLink<StatusReadingTest>;

TEST_P(StatusOnEachLinkTest, CoverOpenedMidJobHoldsTheJobUntilItIsClosed) {
  // Enough data that the printer's input and the line fill up while the cover is open.
  const Bytes data = ReceiptText(400000);
  // Print does not return while the cover is open, so it runs on a thread of its own while the
  // test works the printer. It uses data by reference, so data is declared before job and outlives
  // it.
  auto job = std::async(std::launch::async,
                        [&] { return rig.Spooler().Print(port, rig.Printer(), L"Long receipt", data); });
  // Waits until the job is well under way, so that the cover opens in the middle of the data and
  // not before it.
  ASSERT_TRUE(WaitUntil([&] { return Received() >= 8000; }, 60000));
  ASSERT_EQ(sim.Control("cover open"), "OK");

  ASSERT_TRUE(WaitUntil([&] { return BlockStatus() == monitor::kStatusCoverOpen; }, 60000))
      << "block status " << BlockStatus();
  EXPECT_EQ(QueueStatus(), kCoverOpenBits);
  EXPECT_EQ(FieldText(rig.Block().documentName), "Long receipt");
  // A wait of zero seconds just looks at the future: timeout means that Print has not returned
  // yet.
  EXPECT_EQ(job.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the writer waits";

  ASSERT_EQ(sim.Control("cover closed"), "OK");
  const auto run = job.get();
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_EQ(QueueStatus(), 0u);
  // Print can return before the simulator has read everything, so the arrival is waited for
  // separately.
  EXPECT_TRUE(WaitUntil([&] { return Received() >= data.size(); }, 60000));
  EXPECT_TRUE(WithoutStatusRequests(ReceivedBytes()) == data) << "byte for byte";
}

// Between status changes the printer sends nothing: the job prints as it comes.
TEST_P(StatusOnEachLinkTest, AQuietPrinterPrintsTheJobWithoutARestart) {
  const Bytes data = ReceiptText(6000);
  const auto run = rig.Spooler().Print(port, rig.Printer(), L"Quiet receipt", data);
  EXPECT_TRUE(run.ended);
  // Silence from the printer must not be taken for a communication error, which would restart the
  // job.
  EXPECT_EQ(run.restarts, 0);
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_EQ(BlockStatus(), 0);
  EXPECT_EQ(QueueStatus(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return Received() >= data.size(); }, 60000));
  EXPECT_TRUE(WithoutStatusRequests(ReceivedBytes()) == data) << "byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Links, StatusOnEachLinkTest, ::testing::Values(Link::kCom, Link::kUsb, Link::kLpt), LinkName);

TEST_F(StatusReadingTest, ThreeFailedWritesAreACommunicationErrorThatRestartsTheJobOnce) {
  const Bytes data = ReceiptText(3000);
  // Set before the job starts, so that its very first write fails.
  rig.Spooler().PortMonitor().FailWrites(portName, true);
  auto job = std::async(std::launch::async,
                        [&] { return rig.Spooler().Print(port, rig.Printer(), L"Stuck receipt", data); });
  // The first start counts too, so two StartDoc calls mean one restart.
  ASSERT_TRUE(WaitUntil([&] { return rig.Spooler().PortMonitor().Record(portName).startDocs >= 2; }, 60000))
      << "restarted";
  EXPECT_EQ(BlockStatus(), monitor::kStatusCommunicationError);
  EXPECT_EQ(QueueStatus(), 0x1000u);

  // The restarted job waits for the printer to answer; it does not restart again.
  rig.Spooler().PortMonitor().FailWrites(portName, false);
  // A printer that sends nothing between status changes needs a change to make it speak. Opening
  // and closing the cover gives the waiting job its answer, and writes have to work again by then.
  ASSERT_EQ(sim.Control("cover open"), "OK");
  ASSERT_EQ(sim.Control("cover closed"), "OK");
  const auto run = job.get();
  EXPECT_EQ(run.restarts, 1);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_TRUE(WaitUntil([&] { return Received() >= data.size(); }, 60000));
  EXPECT_TRUE(WithoutStatusRequests(ReceivedBytes()) == data);
}

TEST_F(StatusReadingTest, AnUnrecoverableErrorMidJobRestartsTheJobOnce) {
  const Bytes data = ReceiptText(400000);
  auto job = std::async(std::launch::async,
                        [&] { return rig.Spooler().Print(port, rig.Printer(), L"Fatal receipt", data); });
  ASSERT_TRUE(WaitUntil([&] { return Received() >= 8000; }, 60000));
  ASSERT_EQ(sim.Control("fatal on"), "OK");
  // The error is left on until both the status and the restart have been seen; clearing it sooner
  // could let the job go on without either.
  ASSERT_TRUE(WaitUntil([&] { return BlockStatus() == monitor::kStatusHardwareError; }, 60000))
      << "block status " << BlockStatus();
  EXPECT_EQ(QueueStatus(), 0x1080u);
  ASSERT_TRUE(WaitUntil([&] { return rig.Spooler().PortMonitor().Record(portName).startDocs >= 2; }, 60000))
      << "restarted";

  ASSERT_EQ(sim.Control("fatal off"), "OK");
  const auto run = job.get();
  EXPECT_EQ(run.restarts, 1) << "one restart for the job, however long the error lasts";
  EXPECT_TRUE(run.ended);
  // This is the count for the whole job after its restart. The received bytes are not compared
  // here, as at least 8000 had arrived before the error.
  EXPECT_EQ(run.accepted, data.size());
  EXPECT_TRUE(WaitUntil([&] { return BlockStatus() == 0; }, 60000)) << "block status " << BlockStatus();
}

TEST_F(StatusReadingTest, WakeUpJobPokesTheComPrinterWithZeroBytes) {
  const auto run = rig.Spooler().Print(port, rig.Printer(), L"ZENQLMWindow-Dummy", Bytes(15, 0));
  EXPECT_EQ(run.accepted, 15u);
  const Bytes sent = WithoutStatusRequests(ReceivedBytes());
  ASSERT_GE(sent.size(), 4u);
  // The job has 15 bytes, which is not a multiple of 4, so this fails if they are simply passed
  // through. What arrives must be zeros in groups of four.
  EXPECT_EQ(sent.size() % 4, 0u);
  EXPECT_EQ(sent, Bytes(sent.size(), 0));
}

// As the status monitor asks: cancel request 1 with the job it shows.
void RequestCancel(monitor::StatusBlock& block, const std::string& document) {
  // Callers hand this function to ChangeBlock, which gives it the block and the document name.
  block.cancelRequest = monitor::kCancelRequested;
  monitor::SetField(block.documentName, document);
}

// Every status pass writes the printer name back into the block.
void ClearPrinterName(monitor::StatusBlock& block, const std::string&) { monitor::SetField(block.printerName, ""); }

TEST_P(StatusOnEachLinkTest, CancelOfTheTrackedJobDeletesItResetsThePrinterAndClearsItsNames) {
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Receipt 9", L"dora");
  // The job is started by hand instead of through Print, so that no data flows until the test
  // writes some and the status thread keeps to its short passes.
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 9"));

  // Until the first data the thread passes every 100 ms: two passes go by with the request
  // for another job in the block (the second would act on it had the first renamed it).
  rig.ChangeBlock(RequestCancel, "Another document");
  for (int pass = 0; pass < 2; ++pass) {
    // An emptied name that is filled in again proves that a status pass has gone by.
    rig.ChangeBlock(ClearPrinterName, "");
    ASSERT_TRUE(WaitUntil([&] {
      const monitor::StatusBlock block = rig.Block();
      // Also ends when the request has changed, so that a wrongly handled request fails at the
      // check below instead of running into the time limit.
      return !FieldText(block.printerName).empty() || block.cancelRequest != monitor::kCancelRequested;
    })) << "status pass " << pass + 1;
  }
  EXPECT_EQ(rig.Block().cancelRequest, monitor::kCancelRequested) << "a request for another job is not ours";
  EXPECT_EQ(FieldText(rig.Block().documentName), "Another document");
  // The job must still take data in full after the request for another document.
  EXPECT_EQ(rig.Spooler().Write(port, job, ReceiptText(1000)), 1000u);
  EXPECT_FALSE(rig.Queue().IsDeleting(job));

  rig.ChangeBlock(RequestCancel, "Receipt 9");
  // The cancel takes effect during this write, so the number of bytes taken is left unchecked. The
  // job must be deleting as soon as the call returns, since the next check does not wait.
  rig.Spooler().Write(port, job, ReceiptText(100000));
  EXPECT_TRUE(rig.Queue().IsDeleting(job));
  const std::vector<DWORD> commands = rig.Queue().Commands(job);
  // The delete may stand anywhere among the job's commands; its position is not part of the rule.
  EXPECT_NE(std::find(commands.begin(), commands.end(), static_cast<DWORD>(JOB_CONTROL_DELETE)), commands.end());
  const monitor::StatusBlock block = rig.Block();
  EXPECT_EQ(block.cancelRequest, 0);
  EXPECT_EQ(FieldText(block.documentName), "");
  EXPECT_EQ(FieldText(block.userName), "");
  EXPECT_TRUE(rig.Spooler().EndDoc(port));
  rig.Queue().Remove(job);

  // A USB printer gets the reset for settings, which does not restart it.
  const Bytes reset = GetParam() == Link::kUsb
                          ? Bytes{0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03}
                          : Bytes{0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
  EXPECT_TRUE(WaitUntil([&] {
    const Bytes sent = ReceivedBytes();
    // The reset is looked for anywhere in the stream, because receipt data and status requests
    // surround it.
    return std::search(sent.begin(), sent.end(), reset.begin(), reset.end()) != sent.end();
  })) << "reset sent";
}

// Switches the simulator's automatic status off through the options of the base fixture. The tests
// of this class therefore depend on the watcher's polls for any status change.
class IdleStatusTest : public StatusReadingTest {
 protected:
  // Only the idle poll's real-time requests tell the status.
  bool AutomaticStatus() const override { return false; }
};

using IdleStatusOnEachLinkTest = OnEachLink<IdleStatusTest>;

TEST_P(IdleStatusOnEachLinkTest, PaperEndWhileIdleIsPolledWithDleEot) {
  ASSERT_EQ(sim.Control("paper end"), "OK");
  ASSERT_TRUE(WaitUntil([&] { return BlockStatus() == monitor::kStatusPaperEnd; }, 30000)) << BlockStatus();
  EXPECT_EQ(QueueStatus(), kPaperEndBits);
  EXPECT_EQ(FieldText(rig.Block().portName), std::string(portName.begin(), portName.end()));
  const std::string commands = sim.RecordedCommands();
  // The four numbered requests match the four answers that make up one real-time status. Their
  // order is not checked.
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NE(commands.find("EOT n=" + std::to_string(n)), std::string::npos) << commands.substr(0, 400);
  }

  ASSERT_EQ(sim.Control("paper ok"), "OK");
  // Block and queue are checked in one condition, so the wait lasts until both show the recovery
  // at the same moment.
  EXPECT_TRUE(WaitUntil([&] { return BlockStatus() == monitor::kStatusOnline && QueueStatus() == 0; }, 30000));
}

INSTANTIATE_TEST_SUITE_P(Links, IdleStatusOnEachLinkTest, ::testing::Values(Link::kCom, Link::kUsb, Link::kLpt),
                         LinkName);

TEST_F(IdleStatusTest, ACancelRequestWhileNoJobIsTrackedIsClearedByTheWatcher) {
  rig.ChangeBlock([](monitor::StatusBlock& block, const std::string&) {
    block.cancelRequest = monitor::kCancelRequested;
  }, "");
  // No job was ever started on this port, so there is nothing to delete and the request just has
  // to go away.
  EXPECT_TRUE(WaitUntil([&] { return rig.Block().cancelRequest == 0; }, 30000));
}

// Between jobs the watcher deletes the port's last job when the block's request names it, as
// the status monitor asks while an error keeps that job on show; a request naming another
// document is only cleared.
TEST_F(IdleStatusTest, AnIdleCancelDeletesThePortsLastJobOnlyWhenTheBlockNamesIt) {
  // Puts the queue's setting back on every way out of the test, including the early return of a
  // failed ASSERT. The queue belongs to the fixture's rig, which outlives this local.
  struct KeepPrinted {
    standins::SpoolerQueue& queue;
    ~KeepPrinted() { queue.KeepPrintedJobs(false); }
  } keep{rig.Queue()};
  rig.Queue().KeepPrintedJobs(true);
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"Receipt 10", L"dora");
  ASSERT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"Receipt 10"));
  EXPECT_EQ(rig.Spooler().Write(port, job, ReceiptText(500)), 500u);
  // Ends the tracking of the job, so that the requests below fall to the watcher and not to a
  // job's status thread.
  ASSERT_TRUE(rig.Spooler().EndDoc(port));
  ASSERT_FALSE(rig.Queue().IsDeleting(job)) << "the queue keeps the printed job";

  rig.ChangeBlock(RequestCancel, "Another document");
  // Once the request is cleared the watcher has dealt with it, so a job that is not deleting now
  // was spared and not merely waiting its turn.
  ASSERT_TRUE(WaitUntil([&] { return rig.Block().cancelRequest == 0; }, 30000));
  EXPECT_FALSE(rig.Queue().IsDeleting(job));
  // A request that names another document leaves that name in the block, while the matching one
  // below empties it.
  EXPECT_EQ(FieldText(rig.Block().documentName), "Another document");

  rig.ChangeBlock(RequestCancel, "Receipt 10");
  EXPECT_TRUE(WaitUntil([&] { return rig.Queue().IsDeleting(job); }, 30000));
  const std::vector<DWORD> commands = rig.Queue().Commands(job);
  EXPECT_EQ(commands.back(), static_cast<DWORD>(JOB_CONTROL_DELETE));
  // The names may be cleared a little after the delete, so this is waited for as well.
  EXPECT_TRUE(WaitUntil([&] { return FieldText(rig.Block().documentName).empty(); }, 30000));
  EXPECT_EQ(rig.Block().cancelRequest, 0);
  // The queue was told to keep printed jobs, so the test takes this one out itself.
  rig.Queue().Remove(job);
}

}  // namespace
}  // namespace rz::zenqlm::testing
