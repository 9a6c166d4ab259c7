// Which jobs ZENQLM follows and what it writes into the status-monitor connection block.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "monitor_rig.h"

namespace rz::zenqlm::testing {
namespace {

using monitor::FieldText;

// Runs the dump program and parses its name=value lines, which shows that the block can be read
// from outside the test process. A missing field makes at() throw in the test that asks for it.
std::map<std::string, std::string> BlockSeenByAnotherProcess() {
  std::map<std::string, std::string> fields;
  std::istringstream lines(RunAndCapture(L"\"" + std::wstring(BLOCK_DUMP_PATH) + L"\""));
  std::string line;
  while (std::getline(lines, line)) {
    // getline leaves the carriage return of a Windows line end, which would otherwise become part
    // of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto equals = line.find('=');
    // Splits at the first equals sign, so a value may contain more of them.
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// Narrows each character by itself, which is right only for ASCII names.
std::string Ansi(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Gives each test its own rig with a queue, a spooler side and file-backed ports. StartJob and
// EndJob pair up: the job is submitted before StartDoc, which looks it up in the queue, and
// removed only after EndDoc.
class JobTrackingTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a broken rig.
  void SetUp() override { ASSERT_EQ(rig.Problem(), ""); }

  DWORD StartJob(HANDLE port, const std::wstring& document, const std::wstring& user = L"tester") {
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns the job id.
    const DWORD job = rig.Queue().Submit(rig.Printer(), document, user);
    EXPECT_NE(job, 0u);
    EXPECT_TRUE(rig.Spooler().StartDoc(port, rig.Printer(), job, document)) << GetLastError();
    return job;
  }
  void EndJob(HANDLE port, DWORD job) {
    EXPECT_TRUE(rig.Spooler().EndDoc(port));
    rig.Queue().Remove(job);
  }

  MonitorRig rig;
};

// Port a starts first and takes the job semaphore, so job b prints unfollowed. All 5000 bytes of b
// must still reach its file, and ending b first shows that it does not clear names it never wrote.
TEST_F(JobTrackingTest, OfTwoJobsOnTwoPortsOnlyTheFirstEntersTheBlock) {
  HANDLE a = rig.OpenFilePort(L"USB001");
  HANDLE b = rig.OpenFilePort(L"USB002");
  ASSERT_TRUE(a && b);
  const DWORD jobA = StartJob(a, L"Invoice 17", L"alice");
  const DWORD jobB = StartJob(b, L"Label 3", L"bob");
  EXPECT_EQ(rig.Spooler().Write(b, jobB, Pattern(5000)), 5000u);
  EXPECT_EQ(rig.Spooler().Write(a, jobA, Pattern(5000)), 5000u);

  const auto seen = BlockSeenByAnotherProcess();
  EXPECT_EQ(seen.at("printer"), Ansi(rig.Printer()));
  EXPECT_EQ(seen.at("user"), "alice");
  EXPECT_EQ(seen.at("document"), "Invoice 17");
  EXPECT_EQ(seen.at("status"), "2");
  EXPECT_EQ(seen.at("port"), "USB001");

  EndJob(b, jobB);
  EXPECT_EQ(FieldText(rig.Block().documentName), "Invoice 17") << "the second job's end leaves the first alone";
  EndJob(a, jobA);
  const monitor::StatusBlock after = rig.Block();
  EXPECT_EQ(FieldText(after.userName), "");
  EXPECT_EQ(FieldText(after.documentName), "");
  // The status thread writes a final printing status as online, so no finished job is left showing
  // as printing.
  EXPECT_EQ(after.status, monitor::kStatusOnline);
  ASSERT_TRUE(rig.Close(b));
  EXPECT_EQ(rig.FileContents(L"USB002"), Pattern(5000));
}

// StartDocPort only tries for the semaphore and does not wait, so the second job can be followed
// only if the end of the first gave it back.
TEST_F(JobTrackingTest, TheNextJobIsFollowedOnceTheFirstHasEnded) {
  HANDLE a = rig.OpenFilePort(L"USB001");
  HANDLE b = rig.OpenFilePort(L"USB002");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(rig.Spooler().Print(a, rig.Printer(), L"Morning", Pattern(10)).ended);
  const DWORD job = StartJob(b, L"Evening", L"carol");
  EXPECT_EQ(FieldText(rig.Block().documentName), "Evening");
  EXPECT_EQ(FieldText(rig.Block().portName), "USB002");
  EndJob(b, job);
}

TEST_F(JobTrackingTest, SettingsTransferJobsPrintButStayOutOfTheBlock) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  // Both spellings must be recognised as settings transfers, for which StartDocPort turns tracking
  // off even though the port holds the semaphore.
  for (const wchar_t* name : {L"Printer Setting Data", L"Printer setting data"}) {
    const DWORD job = StartJob(port, name, L"admin");
    EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(700)), 700u);
    const monitor::StatusBlock during = rig.Block();
    EXPECT_EQ(FieldText(during.userName), "");
    EXPECT_EQ(FieldText(during.documentName), "");
    EndJob(port, job);
  }
  ASSERT_TRUE(rig.Close(port));
  Bytes both = Pattern(700);
  both.insert(both.end(), both.begin(), both.end());
  EXPECT_EQ(rig.FileContents(L"USB001"), both);
}

// Write reports all 300 bytes although none reach the port, so the spooler sees a normal job.
TEST_F(JobTrackingTest, WakeUpJobSendsNothingAndIsDeletedAtItsEnd) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const DWORD job = StartJob(port, L"ZENQLMWindow-Dummy");
  EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(300)), 300u) << "reported written";
  // EndDoc is called directly instead of through EndJob, because the job's commands are read
  // before it is removed from the queue.
  EXPECT_TRUE(rig.Spooler().EndDoc(port));
  EXPECT_EQ(rig.Queue().Commands(job), (std::vector<DWORD>{JOB_CONTROL_DELETE}));
  rig.Queue().Remove(job);
  const auto record = rig.Spooler().PortMonitor().Record(L"USB001");
  EXPECT_TRUE(record.written.empty());
  EXPECT_EQ(record.startDocs, 0) << "USB ports are not started for the wake-up job";
}

// On a COM port StartBelowJob does start the port monitor for a wake-up job, and here that start
// is made to fail. FailWakeUpJob must then cancel the job and put the error into the block.
TEST_F(JobTrackingTest, WakeUpJobOnAComPortThatCannotStartIsCancelledWithACommunicationError) {
  HANDLE port = rig.OpenFilePort(L"COM41", /*failStartDoc=*/true);
  ASSERT_TRUE(port);
  const DWORD job = rig.Queue().Submit(rig.Printer(), L"ZENQLMWindow-Dummy", L"tester");
  // Cleared so that the code checked below can only come from the failed StartDoc, not from an
  // earlier call.
  SetLastError(0);
  EXPECT_FALSE(rig.Spooler().StartDoc(port, rig.Printer(), job, L"ZENQLMWindow-Dummy"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
  EXPECT_EQ(rig.Queue().Commands(job), (std::vector<DWORD>{JOB_CONTROL_CANCEL}));
  EXPECT_EQ(rig.Block().status, monitor::kStatusCommunicationError);
  rig.Queue().Remove(job);
}

// The job's own 40 bytes are reported written but dropped. What reaches the port comes from
// PokePrinter, four zero bytes for each status pass.
TEST_F(JobTrackingTest, WakeUpJobOnAComPortPokesThePrinterWithZerosInsteadOfItsData) {
  HANDLE port = rig.OpenFilePort(L"COM42");
  ASSERT_TRUE(port);
  const DWORD job = StartJob(port, L"ZENQLMWindow-Dummy");
  EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(40)), 40u);
  EndJob(port, job);
  const auto record = rig.Spooler().PortMonitor().Record(L"COM42");
  EXPECT_EQ(record.startDocs, 1);
  EXPECT_EQ(record.endDocs, 1);
  // The number of passes depends on timing, so the test checks for at least one, a multiple of
  // four and nothing but zeros.
  ASSERT_GE(record.written.size(), 4u) << "one status pass at least";
  EXPECT_EQ(record.written.size() % 4, 0u);
  EXPECT_EQ(record.written, Bytes(record.written.size(), 0));
}

// As the status monitor asks: cancel request 1, naming the job it shows.
void RequestCancel(monitor::StatusBlock& block, const std::string& port) {
  // The document name is left as the running job wrote it, since the status thread passes both
  // port and document to the match.
  block.cancelRequest = monitor::kCancelRequested;
  monitor::SetField(block.portName, port);
}

TEST_F(JobTrackingTest, ACancelRequestForTheShownJobDeletesIt) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const DWORD job = StartJob(port, L"Long report");
  const Bytes data = Pattern(40000);
  // The first 4096 bytes go out before the request is made, so the cancel meets a job that is
  // already printing.
  ASSERT_EQ(rig.Spooler().Write(port, job, Bytes(data.begin(), data.begin() + 4096)), 4096u);
  rig.ChangeBlock(RequestCancel, "USB001");

  // The write must stop short of the 40000 bytes, because the cancel sets the port's abort flag.
  EXPECT_LT(rig.Spooler().Write(port, job, data, 4096, 10000), data.size());
  EXPECT_TRUE(rig.Queue().IsDeleting(job));
  const std::vector<DWORD> commands = rig.Queue().Commands(job);
  ASSERT_FALSE(commands.empty());
  // Only the first command is fixed; others may follow the delete.
  EXPECT_EQ(commands.front(), static_cast<DWORD>(JOB_CONTROL_DELETE));
  const monitor::StatusBlock after = rig.Block();
  // CancelOnRequest clears the request as it acts, so that it cannot cancel the next job as well.
  EXPECT_EQ(after.cancelRequest, 0);
  EXPECT_EQ(FieldText(after.documentName), "");
  EndJob(port, job);
}

// The document in the block is this job's, so the port name alone must rule the request out; the
// write then completes in full.
TEST_F(JobTrackingTest, ACancelRequestNamingAnotherPortIsNotThisJobs) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  const DWORD job = StartJob(port, L"Long report");
  rig.ChangeBlock(RequestCancel, "USB009");
  EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(20000)), 20000u);
  EXPECT_FALSE(rig.Queue().IsDeleting(job));
  EndJob(port, job);
}

TEST_F(JobTrackingTest, AStaleCancelRequestIsClearedWhenAJobStarts) {
  HANDLE port = rig.OpenFilePort(L"USB001");
  ASSERT_TRUE(port);
  // The request is made before any job runs and names the very port that the next job uses.
  rig.ChangeBlock(RequestCancel, "USB001");
  const DWORD job = StartJob(port, L"Fresh");
  // OpenJobInBlock clears the request during StartDoc, before the status thread starts and could
  // act on it. The full write and the undeleted job below show that nothing of it was left.
  EXPECT_EQ(rig.Block().cancelRequest, 0);
  EXPECT_EQ(rig.Spooler().Write(port, job, Pattern(6000)), 6000u);
  EXPECT_FALSE(rig.Queue().IsDeleting(job));
  EndJob(port, job);
}

}  // namespace
}  // namespace rz::zenqlm::testing
