// The LAN link against the KwLink32 stand-in and a printer simulator: library use counts,
// the connection and its port mutex.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "beside_program.h"
#include "child_process.h"
#include "lan_route.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/device_open.h"
#include "opos/link/printer_setting_block.h"
#include "link_output_fixture.h"
#include "recording_owner.h"
#include "opos/service/result_codes.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "win32/named_objects.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

constexpr char kTraceVariable[] = "RZ_KWLINK32_TRACE";
// Tells a child process which part to play. It is set just around the start of the child, and the
// LanChild tests skip themselves without it.
constexpr char kChildRole[] = "RZ_LAN_TEST_CHILD";

// Gives an empty string for a variable that is unset or too long. For a value that doesn't fit,
// Windows returns the size it needs and not the length copied, so such a length must not be used
// with the buffer.
std::string Environment(const char* name) {
  char value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

// Takes every free count of a named semaphore, and gives them back at the end.
class CountsTaken {
 public:
  // If the semaphore exists already, Windows ignores the counts given here, so taken_ ends up as
  // what the other users have left. With a maximum of 3 and one user elsewhere it would be 2. The
  // waits have a time-out of 0 and never block.
  CountsTaken(const std::string& name, LONG maximum) : semaphore_(name, maximum, maximum) {
    while (semaphore_.Wait(0) == win32::WaitResult::kObtained) ++taken_;
  }
  ~CountsTaken() {
    // Releasing a count of 0 is an error in Windows, hence the check.
    if (taken_ > 0) semaphore_.Release(taken_);
  }
  LONG Taken() const { return taken_; }

 private:
  win32::NamedSemaphore semaphore_;
  LONG taken_ = 0;
};

// One LAN link object with its own settings, log and device state.
struct LanLink {
  // The apartment setting picks the counting scheme: 0 counts all users under one semaphore, 1
  // counts them for each address.
  explicit LanLink(const std::string& address, int apartment = 0) {
    settings.port = address;
    settings.apartment = apartment;
    settings.resetTimeout = "15000";
    settings.sendTimeout = "1500";
  }
  // The order of the members matters: state and link are built from the settings, log and lock
  // above them, and are destroyed before them.
  CPrinterSettings settings;
  CLog log;
  win32::CriticalSection logLock;
  CPrinterDeviceState state{settings, log, logLock};
  CCommDeviceLAN link{nullptr, &state, &settings, &log, &logLock};
};

// KwStartup and KwCleanup as the stand-in counted them: calls per process id.
std::map<std::string, std::map<std::string, int>> TracedCalls(const std::string& path) {
  std::map<std::string, std::map<std::string, int>> calls;
  std::ifstream in(path);
  // A trace entry is a word and a process id, parted by white space. A process that made no call
  // has no entry in the map.
  for (std::string what, pid; in >> what >> pid;) ++calls[pid][what];
  return calls;
}

class LanUseCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trace_ = harness::ZPathFromUnix(harness::ScratchFolderUnix()) + "\\kwtrace" +
             std::to_string(GetCurrentProcessId()) + ".txt";
    // A file left by an earlier process with the same id would add its calls to the counts.
    DeleteFileA(trace_.c_str());
    SetEnvironmentVariableA(kTraceVariable, trace_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableA(kTraceVariable, nullptr);
    DeleteFileA(trace_.c_str());
  }
  std::string trace_;
};

TEST_F(LanUseCountTest, EachProcessStartsAndCleansUpItsOwnCopyOnce) {
  // Two users in one process share one copy of the library, so the first initialise has to start
  // it and the last free has to clean it up, with nothing in between.
  LanLink first("10.200.0.1");
  LanLink second("10.200.0.1");
  ASSERT_TRUE(first.link.KwDllInitialize());
  ASSERT_TRUE(second.link.KwDllInitialize());
  // Another process while this one holds two users: its first user is not the first overall.
  const std::wstring self = harness::BesideProgram(L"rz_link_lan_tests.exe");
  // The child gets a copy of the environment when it is created, so the role is set before and
  // removed right after; otherwise it would stay for later children.
  SetEnvironmentVariableA(kChildRole, "use-library");
  const auto child = harness::RunChild(L"\"" + self + L"\" --gtest_filter=LanChild.UsesTheLibrary", 60000);
  SetEnvironmentVariableA(kChildRole, nullptr);
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(child.exitCode, 0u) << child.output;
  EXPECT_TRUE(first.link.KwDllFree());
  EXPECT_TRUE(second.link.KwDllFree());

  const auto calls = TracedCalls(trace_);
  // Also proves that the child did its part: a skipped test ends with exit code 0 as well, but
  // leaves no calls in the trace.
  ASSERT_EQ(calls.size(), 2u) << "this process and the child";
  for (const auto& [pid, counts] : calls) {
    // at() throws when the call is missing from the trace, which fails the test just as a wrong
    // count does.
    EXPECT_EQ(counts.at("startup"), 1) << pid;
    EXPECT_EQ(counts.at("cleanup"), 1) << pid;
  }
}

// Runs in the child of the test above: a user whose KwStartup must be its own.
TEST(LanChild, UsesTheLibrary) {
  if (Environment(kChildRole) != "use-library") GTEST_SKIP() << "runs as a child only";
  LanLink user("10.200.0.1");
  ASSERT_TRUE(user.link.KwDllInitialize());
  EXPECT_EQ(user.link.Kw().KwSetUseICMP(1), 1) << "the library is started in this process";
  EXPECT_TRUE(user.link.KwDllFree());
}

TEST_F(LanUseCountTest, TheUserBeyondTheLimitFailsAndTheHoldersKeepTheirCounts) {
  {
    // Uses up the counts without needing 255 link objects. Other programs on the machine may hold
    // some of this shared semaphore, so the test asks for more than 0 and not for exactly 255.
    CountsTaken taken("PrinterDLLInitList20080911", 255);
    ASSERT_GT(taken.Taken(), 0);
    LanLink beyond("10.200.0.2", 0);
    EXPECT_FALSE(beyond.link.KwDllInitialize()) << "scheme 0: no printer count left";
    // The first CountsTaken still holds what it took, so a count found here could only come from
    // the failed initialise giving back one it never had.
    CountsTaken after("PrinterDLLInitList20080911", 255);
    EXPECT_EQ(after.Taken(), 0) << "nothing given back that was not taken";
  }
  {
    const std::string address = "10.200.0.3";
    // In this scheme the address is part of the name and no other test uses this one, so all 3
    // counts must be there.
    CountsTaken taken("PrinterDrawerInit20080911" + address, 3);
    EXPECT_EQ(taken.Taken(), 3);
    LanLink fourth(address, 1);
    EXPECT_FALSE(fourth.link.KwDllInitialize()) << "scheme 1: a fourth user of one address";
  }
  // The two blocks above have ended and their destructors returned the counts, so the same address
  // works again. This user accounts for the single startup and cleanup in the trace.
  LanLink now("10.200.0.3", 1);
  EXPECT_TRUE(now.link.KwDllInitialize()) << "counts free again";
  EXPECT_TRUE(now.link.KwDllFree());
  const auto calls = TracedCalls(trace_);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.begin()->second.at("startup"), 1) << "the failed users started nothing";
  EXPECT_EQ(calls.begin()->second.at("cleanup"), 1);
}

TEST_F(LanUseCountTest, FreeGivesBackItsCountEvenWhenTheInitialisationLockIsStuck) {
  LanLink user("10.200.0.4", 1);
  ASSERT_TRUE(user.link.KwDllInitialize());
  // The initialisation lock is a semaphore with a count of 1. Taking that count here makes
  // KwDllFree wait for a lock it can't get.
  win32::NamedSemaphore init("KwLink32DLLInit20080911", 1, 1);
  ASSERT_EQ(init.Wait(0), win32::WaitResult::kObtained) << "a holder that never lets go";
  // Keeps the test short: after 200 ms KwDllFree must go on without the lock, as a count kept back
  // would be lost to later users of the address.
  user.link.SetInitSemaphoreWait(200);
  EXPECT_TRUE(user.link.KwDllFree());
  init.Release();
  // All 3 counts can be taken only if the user returned its own; with that one lost, it would be
  // 2.
  CountsTaken counts("PrinterDrawerInit20080911" + user.settings.port, 3);
  EXPECT_EQ(counts.Taken(), 3) << "the count came back";
  EXPECT_EQ(TracedCalls(trace_).begin()->second.at("cleanup"), 1) << "and this process cleaned up";
}

// ---- the connection ----

class LanConnectTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "lan";
    options.extraArgs = {"--tcp", "0", "--asb", "off"};
    return options;
  }
  // Leaves the library initialised but the link unconnected, so that a test can choose its
  // settings and the arguments of Connect first.
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    route_ = std::make_unique<harness::LanRoute>(sim.ControlPort());
    ASSERT_TRUE(route_->IsValid());
    lan_ = std::make_unique<LanLink>(route_->Address());
    ASSERT_TRUE(link().KwDllInitialize());
  }
  void TearDown() override {
    // TearDown runs after a failed SetUp too, and lan_ is still null if the route was not valid.
    // The connection is closed before the library is freed, and the route and the simulator go
    // last because the link still talks through them.
    if (lan_) {
      link().Disconnect();
      link().KwDllFree();
    }
    route_.reset();
    harness::SimulatorTest::TearDown();
  }
  CCommDeviceLAN& link() { return lan_->link; }
  const std::string& address() const { return route_->Address(); }
  // Has to match the name that the link builds for its port mutex, or a child holding this one
  // would not stand in the link's way.
  std::string PortMutexName() const { return "VO66RUZA_201009101431307" + address(); }
  // KwSendCancel calls that reached the printer.
  long Cancels() {
    const std::string status = sim.Query("status");
    const std::size_t at = status.find(" cancels=");
    // The 9 skips the text of the field name, its leading blank included; stol then stops at the
    // next blank. A missing field gives -1, so it can't pass for a printer that got no cancel.
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 9));
  }

  std::unique_ptr<harness::LanRoute> route_;
  std::unique_ptr<LanLink> lan_;
};

TEST_F(LanConnectTest, ConnectsWithAPort) {
  EXPECT_EQ(link().Connect(address(), 1500, 1), 0);
  EXPECT_TRUE(link().HasPort());
  EXPECT_EQ(link().SendReadVariData(), 0);
  EXPECT_EQ(link().Disconnect(), 0);
  EXPECT_FALSE(link().HasPort());
  EXPECT_EQ(link().Disconnect(), 0) << "twice is harmless";
}

// The ping decides: no recovery is tried (it would cancel what the printer holds before it
// reopened the port, and fail only after that).
TEST_F(LanConnectTest, APrinterThatIsOffFailsAtThePingAndLeavesNoMutexHeld) {
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_EQ(link().Connect(address(), 1500, 1), OPOS_E_NOHARDWARE);
  EXPECT_EQ(Cancels(), 0) << "a recovery was tried";
  EXPECT_FALSE(link().HasPort());
  win32::NamedMutex mutex(PortMutexName());
  EXPECT_EQ(mutex.Wait(0), win32::WaitResult::kObtained);
  mutex.Release();
}

TEST_F(LanConnectTest, WithRecoveryOffThePortIsOpenedAllTheSame) {
  lan_->settings.errorRecoveryOff = true;
  // With 0 as the last argument Connect would normally send RESET3, as the next test shows;
  // errorRecoveryOff suppresses the reset but must not suppress the opening of the port.
  EXPECT_EQ(link().Connect(address(), 1500, 0), 0);
  EXPECT_TRUE(link().HasPort()) << "else every exchange after it fails";
  EXPECT_EQ(sim.RecordedCommands().find("RESET3"), std::string::npos) << "no reset without recovery";
  EXPECT_EQ(link().RestorePrinter(0, 0, 0), 0) << "does nothing";
}

TEST_F(LanConnectTest, ConnectWithTheResetGetsItsAnswer) {
  ASSERT_EQ(link().Connect(address(), 1500, 0), 0);
  EXPECT_NE(sim.RecordedCommands().find("RESET3"), std::string::npos) << sim.RecordedCommands();
  EXPECT_EQ(link().RestorePrinter(0, 1, 0), 0) << "a later recovery";
  EXPECT_TRUE(link().HasPort());
}

TEST_F(LanConnectTest, AnAbandonedPortMutexIsTaken) {
  const std::wstring self = harness::BesideProgram(L"rz_link_lan_tests.exe");
  // The child needs the mutex name as well, so it follows the role after a blank.
  SetEnvironmentVariableA(kChildRole, ("hold-mutex " + PortMutexName()).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // CreateProcessW may write into the command line, so it gets a buffer of its own and not a
  // constant string.
  std::wstring command = L"\"" + self + L"\" --gtest_filter=LanChild.HoldsThePortMutex";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
  SetEnvironmentVariableA(kChildRole, nullptr);
  // The name carries the child's process id, and either side may be the first to create the event.
  // Waiting for it makes sure that the child owns the mutex before it is killed.
  win32::NamedEvent held("RzLanTestMutexHeld" + std::to_string(child.dwProcessId), true, false);
  ASSERT_EQ(held.Wait(60000), win32::WaitResult::kObtained);
  TerminateProcess(child.hProcess, 9);  // dies holding it, as inside a write
  // TerminateProcess returns before the process is gone; without this wait Connect could meet a
  // mutex that is still owned.
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  // A wait on a mutex whose owner died reports it as abandoned, but does hand it over. Connect has
  // to count that as success, or one crashed program would block the port for the others.
  EXPECT_EQ(link().Connect(address(), 1500, 0), 0);
  EXPECT_EQ(link().SendReadVariData(), 0) << "writes go on";
}

// Polls every 10 ms and returns what the condition said last. It is asked once more after the
// limit, so a change during the last sleep still counts. Conditions run repeatedly and may have
// side effects, as the one that adds up received bytes does.
bool WaitFor(const std::function<bool()>& condition, DWORD limitMs = 20000) {
  const ULONGLONG end = GetTickCount64() + limitMs;
  while (!condition()) {
    if (GetTickCount64() > end) return condition();
    Sleep(10);
  }
  return true;
}

// Counts the places where the text occurs; the search goes on one character after each match, so
// overlapping ones would count too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST_F(LanConnectTest, ThePowerMonitorSeesThePrinterGoAndReconnectsWhenItComesBack) {
  ASSERT_EQ(link().Connect(address(), 1500, 0), 0);
  ASSERT_EQ(link().StartPowerCheckThread(), 0);
  // The monitor works on a thread of its own, so its findings are waited for and not expected at
  // once.
  EXPECT_TRUE(WaitFor([&] { return link().IsPowerOn() == 1; }));
  ASSERT_EQ(sim.Control("power off"), "OK");
  EXPECT_TRUE(WaitFor([&] { return link().GetPowerFlag() == 0; }));
  EXPECT_EQ(link().IsPowerOn(), 0);
  ASSERT_EQ(sim.Control("power on"), "OK");
  EXPECT_TRUE(WaitFor([&] { return link().GetPowerFlag() == 1; }));
  // Stopped before the counts are read, so that no further reconnect can change them. One RESET3
  // comes from the connect, whose last argument is 0, and one from the reconnect after the power
  // came back.
  EXPECT_EQ(link().StopPowerCheckThread(), 0);
  EXPECT_NE(sim.Query("status").find(" cancels=2"), std::string::npos) << "the connect's and the recovery's";
  EXPECT_EQ(Count(sim.RecordedCommands(), "RESET3"), 2u) << sim.RecordedCommands();
  EXPECT_EQ(link().SendReadVariData(), 0) << "the reopened port carries the next write";
}

TEST_F(LanConnectTest, WhileSuspendedThePrinterCountsAsOff) {
  ASSERT_EQ(link().Connect(address(), 1500, 1), 0);
  ASSERT_EQ(link().StartPowerCheckThread(), 0);
  // The simulator stays switched on throughout: the flag drops to 0 because of the suspend notice
  // alone, and returns to 1 after the resume notice.
  link().OnPowerBroadcast(1);
  EXPECT_TRUE(WaitFor([&] { return link().GetPowerFlag() == 0; }));
  link().OnPowerBroadcast(0);
  EXPECT_TRUE(WaitFor([&] { return link().GetPowerFlag() == 1; })) << "resumed: reconnected";
  EXPECT_EQ(link().StopPowerCheckThread(), 0);
}

// The device open at enable on the LAN: the printer's identity, and for a printer whose
// settings this user has not downloaded yet, the settings and the restart.
class LanDeviceOpenTest : public LanConnectTest {
 protected:
  void SetUp() override {
    LanConnectTest::SetUp();
    if (HasFatalFailure()) return;
    deviceName_ = "RZ240LANPRT_" + address();
    CPrinterSettings& s = lan_->settings;
    // Settings are filled in before the open, because the block sent to the printer is built from
    // them. No serial number is set, which makes the printer a new one for this user.
    link().SetDeviceName(deviceName_);
    s.portInterface = PortInterface::Lan;
    // The address in the name gives the printer its own key, and both paths share it so that one
    // delete clears it.
    s.deviceKeyPath = s.userKeyPath = "SOFTWARE\\RZ240LinkTest\\POSPrinter\\" + deviceName_;
    s.lineCharacters = "48";
    s.printLevel = "100";
    s.errorRecoveryMode = "1";
  }
  void TearDown() override {
    win32::DeleteKeyTree(HKEY_CURRENT_USER, lan_->settings.userKeyPath);
    LanConnectTest::TearDown();
  }
  int OpenPrinter() {
    PrinterPortContext context{deviceName_, lan_->settings, serial_, link()};
    return OpenPrinterPort(context);
  }
  // The decoded commands that the device open is made of, in order.
  std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    std::istringstream lines(sim.RecordedCommands());
    for (std::string line; std::getline(lines, line);) {
      // Matches the start of a line, as the recorded line may go on with details. Commands not
      // listed here are left out, so the expected sequences hold the steps of the open and not
      // each byte sent.
      for (const char* step : {"GS e READVARI", "RESET3", "DLE EOT n=1", "GS ( E fn=1", "GS ( E fn=2"}) {
        if (line.rfind(step, 0) == 0) steps.push_back(step);
      }
    }
    return steps;
  }

  std::string deviceName_;
  CPrinterSettings serialSettings_;
  CCommDevice serial_{nullptr, nullptr, &serialSettings_, nullptr, nullptr};  // unused on the LAN
};

TEST_F(LanDeviceOpenTest, ANewPrinterGetsTheSettingsAndIsRecorded) {
  ASSERT_EQ(OpenPrinter(), OPOS_SUCCESS);
  // A known printer gets the first two steps as well. The other four belong to the download of the
  // settings, with the second RESET3 as the restart that follows it.
  const std::vector<std::string> expected = {"GS e READVARI", "RESET3", "DLE EOT n=1", "GS ( E fn=1", "GS ( E fn=2",
                                             "RESET3"};
  EXPECT_EQ(Steps(), expected);
  // Built by the same function and from the same settings as in the open, so the test doesn't
  // repeat the layout of the block. Finding it as one string shows that no other data came in
  // between.
  const auto block = BuildPrinterSettingBlock(lan_->settings, deviceName_, SettingPort::Lan);
  EXPECT_NE(sim.ReceivedBytes().find(std::string(block.begin(), block.end())), std::string::npos)
      << "the LAN block in one piece";
  EXPECT_EQ(win32::ReadStringValue(HKEY_CURRENT_USER, lan_->settings.userKeyPath, "PrinterSerialNo"), "AB123456");
  EXPECT_TRUE(link().HasPort()) << "the connection stays for the link's threads";

  // Empties the simulator's record, so that Steps() shows the second open alone.
  ASSERT_EQ(sim.Control("clear"), "OK");
  // On the LAN the open leaves the connection standing, unlike on a serial or parallel port, so it
  // has to be closed before the next open.
  link().Disconnect();
  ASSERT_EQ(OpenPrinter(), OPOS_SUCCESS);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"GS e READVARI", "RESET3"})) << "the same printer again";
}

TEST_F(LanDeviceOpenTest, WithRecoveryOffTheRestartedPrinterIsReachedAgain) {
  lan_->settings.errorRecoveryOff = true;
  ASSERT_EQ(OpenPrinter(), OPOS_SUCCESS);
  EXPECT_TRUE(link().HasPort());
  EXPECT_EQ(link().SendReadVariData(), 0);
  long received = 0;
  // The answers may arrive in several pieces, so the lengths are added up over the polls until at
  // least 11 bytes have come in.
  EXPECT_TRUE(WaitFor([&] {
    std::uint8_t buffer[64];
    DWORD got = 0;
    link().RecvReadVariData(buffer, &got, sizeof buffer);
    received += static_cast<long>(got);
    return received >= 11;
  })) << "the port opened after the restart carries the answers";
}

// ---- the output threads ----

// The link connected with its threads running, the KwLink32 stand-in tracing the sizes of
// its writes.
class LanOutputTest : public LanConnectTest {
 protected:
  void SetUp() override {
    trace_ = harness::ZPathFromUnix(harness::ScratchFolderUnix()) + "\\kwwrites" +
             std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(trace_.c_str());
    // Set before the base SetUp, which starts the library and so makes the first calls to be
    // traced.
    SetEnvironmentVariableA(kTraceVariable, trace_.c_str());
    LanConnectTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string deviceName = "RZ240LANPRT_" + address();
    link().SetDeviceName(deviceName);
    lan_->state.SetDeviceName(deviceName);
    ASSERT_TRUE(lan_->state.AddService(&owner_, deviceName));
    // The order follows a real enable: the owner is added and claims the device, the port is
    // connected, the enable state is reset and the output owner set. The threads start last, when
    // what they work with is in place.
    ASSERT_TRUE(lan_->state.Claim(0, &owner_));
    lan_->state.SetPowerState(kPowerOnline);
    ASSERT_EQ(link().Connect(address(), 1500, 0), 0);
    link().InitEnableState();
    link().SetOutputOwner(&owner_);
    // Success is 1 here, while StartPowerCheckThread above reports it as 0.
    ASSERT_EQ(link().StartThreads(), 1);
  }
  void TearDown() override {
    if (lan_) {
      // The threads must have ended before the owner is taken away and the base closes the
      // connection, since they may still be using both.
      link().StopThreads();
      link().SetOutputOwner(nullptr);
    }
    LanConnectTest::TearDown();
    SetEnvironmentVariableA(kTraceVariable, nullptr);
    DeleteFileA(trace_.c_str());
  }
  // Returns 0 if the request was not accepted. A test that wants the result passes a slot and
  // watches it; without one the request just goes out.
  std::int32_t Queue(std::vector<std::uint8_t> bytes, bool async, std::shared_ptr<ResultSlot> slot = nullptr) {
    return link().AddOutputRequest(MakeRawRequest(std::move(bytes), async, &owner_, std::move(slot)), true);
  }
  // The sizes of the writes so far, in order.
  std::vector<long> Writes() const {
    std::vector<long> sizes;
    std::ifstream in(trace_);
    for (std::string what, pid; in >> what >> pid;) {
      // The size follows the 6 characters of the prefix. Startup and cleanup entries share the
      // file and are passed over.
      if (what.rfind("write:", 0) == 0) sizes.push_back(std::stol(what.substr(6)));
    }
    return sizes;
  }

  std::string trace_;
  RecordingOwner owner_;
};

TEST_F(LanOutputTest, ARequestGoesOutInPiecesOf1024BytesWithItsProcessIdRequest) {
  // The connect in SetUp has written to the port already, so the test looks just at the writes
  // after this point.
  const std::size_t before = Writes().size();
  auto slot = std::make_shared<ResultSlot>();
  // The size is chosen to show the split: 2489 bytes and the 11 of the process-id request make
  // 2500, which is 1024 + 1024 + 452. The request is thus joined to the data and not written on
  // its own.
  ASSERT_NE(Queue(std::vector<std::uint8_t>(2489, 'x'), false, slot), 0);
  // The output thread sets the slot when the request is done; until then it reads kPending, which
  // keeps an unfinished request apart from a result of 0.
  ASSERT_TRUE(WaitFor([&] { return slot->Value() != ResultSlot::kPending; }));
  EXPECT_EQ(slot->Value(), 0);
  const std::vector<long> writes = Writes();
  // Guards the iterator below, which would point past the end if the trace had become shorter.
  ASSERT_GE(writes.size(), before);
  EXPECT_EQ(std::vector<long>(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()),
            (std::vector<long>{1024, 1024, 452})) << "2489 bytes and the 11-byte process-id request";
}

// A printer that stops taking data: the write hangs in the library, and stopping the threads
// (as a disable does) releases it with the close-path KwSendCancel instead of waiting until the
// printer takes data again. The stop may also have to wait for the power monitor: the cancelled
// write took the printer as off, and the monitor may be reconnecting it, with a reset whose
// answer the stalled printer never gives (5 s). Only a stop that waits for the printer fails.
TEST_F(LanOutputTest, StoppingTheThreadsReleasesAHungWrite) {
  ASSERT_EQ(sim.Control("input stall"), "OK");
  // Far more than the buffers on the way are expected to hold, so the write gets stuck. The
  // request is asynchronous.
  ASSERT_NE(Queue(std::vector<std::uint8_t>(400000, 'x'), true), 0);
  ASSERT_TRUE(WaitFor([&] {
    // GetWritePending gives the tick count at which the current write began, or 0 when there is
    // none. More than 300 ms tells a stuck write from one that is just passing. The subtraction is
    // unsigned and stays right when the tick count wraps.
    const DWORD started = link().GetWritePending();
    return started != 0 && GetTickCount() - started > 300;
  })) << "a write that hangs";
  // The connect has sent a cancel already, so the test compares with this number and not with 0.
  const long cancelsBefore = Cancels();
  std::atomic<int> stopped{0};
  // Runs on a thread of its own so that the test can put a limit on it. stopped stays 0 until
  // StopThreads has returned, as long as that returns something other than 0.
  std::thread stopper([&] { stopped = link().StopThreads(); });
  const bool ended = WaitFor([&] { return stopped != 0; }, 60000);
  ASSERT_EQ(sim.Control("input normal"), "OK");  // a stop that waits for the printer ends now
  stopper.join();
  EXPECT_TRUE(ended) << "the stop waited for the printer";
  EXPECT_EQ(link().GetWritePending(), 0u);
  EXPECT_GT(Cancels(), cancelsBefore) << "the printer was told to drop what it holds";
}

TEST(LanChild, HoldsThePortMutex) {
  const std::string role = Environment(kChildRole);
  // Without the role this would sleep for ever in a normal run of all tests.
  if (role.rfind("hold-mutex ", 0) != 0) GTEST_SKIP() << "runs as a child only";
  // Takes the part after the 11 characters of the role and its blank as the name, and asks for
  // ownership at once.
  win32::NamedMutex mutex(role.substr(11), true);
  win32::NamedEvent held("RzLanTestMutexHeld" + std::to_string(GetCurrentProcessId()), true, false);
  held.Set();
  // Keeps the mutex owned until the parent ends the process; the destructors above never run,
  // which is what leaves the mutex abandoned.
  Sleep(INFINITE);
}

}  // namespace
}  // namespace rz::opos
