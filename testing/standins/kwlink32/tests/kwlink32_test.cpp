// The KwLink32 stand-in against printer simulators, loaded through the binding.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kwlink/kw_library.h"
#include "kwlink/kw_records.h"
#include "lan_route.h"
#include "simulator_process.h"

namespace rz::kwlink {
namespace {

using harness::LanRoute;
using harness::SimulatorProcess;

// Tests the condition about every 5 ms, and once more after the deadline, so that a change during
// the last sleep still counts.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!condition()) {
    if (GetTickCount64() > end) return condition();
    Sleep(5);
  }
  return true;
}

// The bytes waiting in the printer's input buffer.
long Queued(const SimulatorProcess& sim) {
  // The number starts 8 characters after the match, the length of " queued=", and stol stops at
  // the first non-digit. A missing field gives -1, which keeps a wait for a fill level going.
  const std::string status = sim.Query("status");
  const std::size_t at = status.find(" queued=");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 8));
}

// The number of queued bytes at which the tests take a stalled printer's buffer to be full.
constexpr long kPrinterBuffer = 4096;

SimulatorProcess::Options LanPrinter(std::vector<std::string> extra = {}) {
  SimulatorProcess::Options options;
  options.interfaceKind = "lan";
  options.extraArgs = {"--tcp", "0"};
  options.extraArgs.insert(options.extraArgs.end(), extra.begin(), extra.end());
  return options;
}

// Gives each test one simulated LAN printer, a route to it and a started library. The route needs
// the simulator's control port, so the simulator starts first, and teardown runs in the opposite
// order.
class KwLink32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.Start(LanPrinter({"--mac", "02:00:5E:10:00:07"}))) << sim_.Error();
    route_ = std::make_unique<LanRoute>(sim_.ControlPort());
    ASSERT_TRUE(route_->IsValid());
    ASSERT_EQ(library_.Load(), KwLibrary::LoadResult::kLoaded) << library_.LastError();
    ASSERT_EQ(kw().KwStartup(GetModuleHandleW(nullptr)), 1);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early, so the functions may be called only if loading
    // succeeded.
    if (library_.IsLoaded()) kw().KwCleanup();
    route_.reset();
    sim_.Stop();
  }

  const KwFunctions& kw() const { return library_.Functions(); }
  const char* address() const { return route_->Address().c_str(); }
  // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed open
  // the test goes on with -1.
  long Open() {
    const long port = kw().KwOpenPort(address());
    EXPECT_NE(port, -1);
    EXPECT_EQ(kw().KwSetUseICMP(1), 1);
    return port;
  }
  // Reads until `count` bytes came or the time is up.
  std::string Read(long port, std::size_t count) {
    std::string got;
    // A failed receive is retried just like an empty one, so a dead port costs the full 10
    // seconds. The result can be longer than count, since each pass takes up to 256 bytes.
    WaitUntil([&] {
      BYTE buffer[256];
      long received = 0;
      if (kw().KwRecvPort(port, buffer, sizeof buffer, &received) == 1) {
        got.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(received));
      }
      return got.size() >= count;
    });
    return got;
  }

  SimulatorProcess sim_;
  std::unique_ptr<LanRoute> route_;
  KwLibrary library_;
};

TEST_F(KwLink32Test, PingFollowsPower) {
  EXPECT_EQ(kw().KwSendICMP(address()), 1);
  ASSERT_EQ(sim_.Control("power off"), "OK");
  EXPECT_EQ(kw().KwSendICMP(address()), 0);
  EXPECT_EQ(kw().KwOpenPort(address()), -1) << "a printer that is off takes no connection";
  ASSERT_EQ(sim_.Control("power on"), "OK");
  // Polled, because the answer need not be back the moment the power command is acknowledged.
  EXPECT_TRUE(WaitUntil([&] { return kw().KwSendICMP(address()) == 1; }));
  EXPECT_EQ(kw().KwSendICMP("10.255.255.254"), 0) << "an address nobody routes";
}

TEST_F(KwLink32Test, PortCarriesRequestsAndAnswers) {
  const long port = Open();
  long sent = 0;
  const BYTE readVari[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'V', 'A', 'R', 'I'};
  ASSERT_EQ(kw().KwWritePort(port, readVari, sizeof readVari, &sent), 1);
  EXPECT_EQ(sent, static_cast<long>(sizeof readVari));
  // The answer is ten printable characters and a carriage return, 11 bytes together.
  EXPECT_EQ(Read(port, 11), std::string("7aAB123456\r"));
  BYTE buffer[16];
  // Starts at -1 so that the 0 expected below can only come from the call itself.
  long received = -1;
  EXPECT_EQ(kw().KwRecvPort(port, buffer, sizeof buffer, &received), 1) << "nothing waiting is no error";
  EXPECT_EQ(received, 0);
  EXPECT_EQ(kw().KwGetError(port), 0);
  EXPECT_EQ(kw().KwReadPort(port, buffer, sizeof buffer, &received), 0) << "no caller: fails";
  EXPECT_EQ(kw().KwClosePort(port), 1);
  EXPECT_EQ(kw().KwClosePort(port), 0) << "closed already";
  EXPECT_EQ(kw().KwWritePort(port, readVari, sizeof readVari, &sent), 0);
}

TEST_F(KwLink32Test, SearchStatusAndDeviceId) {
  // The simulator's device id supplies the model that the search record is expected to show
  // further down.
  ASSERT_EQ(sim_.Control("device-id MFG:RZ;MODEL:RZ240;CMD:ESC;"), "OK");
  const long search = kw().KwOpenSearch();
  ASSERT_NE(search, -1);
  std::vector<BYTE> records(256 * kSearchRecordSize);
  long count = 0;
  ASSERT_EQ(kw().KwSendSearch(search, records.data(), 256, kSearchTries, kSearchFlags, &count), 1);
  const BYTE* ours = nullptr;
  // Other routed printers may be in the list too, so the record is picked by address and not by
  // position or count.
  for (long i = 0; i < count; ++i) {
    const BYTE* record = records.data() + i * kSearchRecordSize;
    if (ReadSearchRecord(record).address == route_->Address()) ours = record;
  }
  ASSERT_NE(ours, nullptr) << count << " records";
  EXPECT_EQ(ReadSearchRecord(ours).mac, "02:00:5E:10:00:07");
  EXPECT_EQ(ReadSearchRecord(ours).model, "RZ240");
  long none = -1;
  // With room for no record the buffer stays untouched, so the pointer to our record, which lies
  // inside it, remains usable.
  EXPECT_EQ(kw().KwSendSearch(search, records.data(), 0, kSearchTries, kSearchFlags, &none), 1);
  EXPECT_EQ(none, 0) << "no room, no record";

  const long status = kw().KwOpenStatus(ours);
  ASSERT_NE(status, -1);
  BYTE id[512] = {};
  long length = 0;
  ASSERT_EQ(kw().KwGetDeviceID(status, id, sizeof id, &length), 1);
  const std::string text = "MFG:RZ;MODEL:RZ240;CMD:ESC;";
  // The reply is two bytes longer than the text: 27 characters give 29. A buffer of 4 is therefore
  // too small below.
  EXPECT_EQ(length, static_cast<long>(text.size() + 2));
  EXPECT_EQ(ReadDeviceIdText(id, sizeof id, static_cast<std::size_t>(length)), text);
  EXPECT_EQ(kw().KwGetDeviceID(status, id, 4, &length), 0) << "too small a buffer";
  EXPECT_EQ(kw().KwGetStatus(status, id, sizeof id, &length), 0) << "no caller: fails";
  EXPECT_EQ(kw().KwCloseStatus(status), 1);
  EXPECT_EQ(kw().KwCloseSearch(search), 1);

  ASSERT_EQ(sim_.Control("power off"), "OK");
  // Must come before the next search, which reuses the buffer that this record lies in.
  EXPECT_EQ(kw().KwOpenStatus(ours), -1) << "a printer that is off";
  const long again = kw().KwOpenSearch();
  ASSERT_EQ(kw().KwSendSearch(again, records.data(), 256, kSearchTries, kSearchFlags, &count), 1);
  // Other printers may still answer, so only the absence of this address is checked, not an empty
  // list.
  for (long i = 0; i < count; ++i) {
    EXPECT_NE(ReadSearchRecord(records.data() + i * kSearchRecordSize).address, route_->Address());
  }
  kw().KwCloseSearch(again);
}

// A write into a printer that takes nothing blocks until something ends it from outside.
class BlockedWrite {
 public:
  // The 262144 bytes are 64 times the printer's buffer, so that the write cannot finish on what
  // the buffers along the way take in. The function table is captured by reference and must
  // outlive the thread.
  BlockedWrite(const KwFunctions& kw, long port) : data_(256 * 1024, 'x') {
    thread_ = std::thread([&kw, port, this] {
      result_ = kw.KwWritePort(port, data_.data(), static_cast<long>(data_.size()), &sent_);
      // Set last: result_ and sent_ are plain fields, and a reader may look at them only after
      // Done() has returned true.
      done_ = true;
    });
  }
  // Waits for the write to return, so a test must release it first or it hangs here.
  ~BlockedWrite() { thread_.join(); }
  bool Done() const { return done_; }
  long Result() const { return result_; }
  long Sent() const { return sent_; }
  long Size() const { return static_cast<long>(data_.size()); }

 private:
  std::vector<BYTE> data_;
  std::atomic<bool> done_{false};
  long result_ = -1;
  long sent_ = -1;
  // Assigned in the constructor's body, when the fields that the thread uses are already
  // initialised.
  std::thread thread_;
};

TEST_F(KwLink32Test, CancelFromAnotherThreadReleasesABlockedWrite) {
  const long port = Open();
  ASSERT_EQ(sim_.Control("input stall"), "OK");
  BlockedWrite write(kw(), port);
  // Waiting for a full buffer makes sure that the cancel meets a write in progress and not one
  // still to begin.
  ASSERT_TRUE(WaitUntil([&] { return Queued(sim_) >= kPrinterBuffer; })) << sim_.Query("status");
  EXPECT_FALSE(write.Done()) << "the printer's buffer is full: the write waits";
  EXPECT_EQ(kw().KwSendCancel(address()), 1);
  ASSERT_TRUE(WaitUntil([&] { return write.Done(); }));
  EXPECT_EQ(write.Result(), 0);
  EXPECT_LT(write.Sent(), write.Size());
  EXPECT_NE(kw().KwGetError(port), 0);
  // The cancel also has to reach the printer: its input is emptied and it counts one cancel.
  const std::string status = sim_.Query("status");
  EXPECT_NE(status.find(" queued=0 "), std::string::npos) << status;
  EXPECT_NE(status.find(" cancels=1"), std::string::npos) << status;
  kw().KwClosePort(port);

  ASSERT_EQ(sim_.Control("input normal"), "OK");
  // The earlier cancel went to the same address, yet must not end a write that starts after it on
  // a new port.
  const long reopened = Open();
  long sent = 0;
  const BYTE status1[] = {0x10, 0x04, 0x01};
  EXPECT_EQ(kw().KwWritePort(reopened, status1, sizeof status1, &sent), 1) << "a later write is not cancelled";
  EXPECT_EQ(Read(reopened, 1).size(), 1u);
  EXPECT_EQ(kw().KwSendCancel(address()), 1) << "with no write running";
  kw().KwClosePort(reopened);
}

TEST_F(KwLink32Test, ClosingAPortReleasesItsBlockedWrite) {
  const long port = Open();
  ASSERT_EQ(sim_.Control("input stall"), "OK");
  BlockedWrite write(kw(), port);
  ASSERT_TRUE(WaitUntil([&] { return Queued(sim_) >= kPrinterBuffer; }));
  // The printer is still stalled and no cancel is sent, so only the close can end the write.
  EXPECT_EQ(kw().KwClosePort(port), 1);
  ASSERT_TRUE(WaitUntil([&] { return write.Done(); }));
  EXPECT_EQ(write.Result(), 0);
}

// Uses no fixture, since that would call KwStartup. Startups are counted per process, so the other
// tests must have ended theirs for the first calls here to fail.
TEST(KwLink32Startup, CallsFailBeforeKwStartupAndAfterKwCleanup) {
  KwLibrary library;
  ASSERT_EQ(library.Load(), KwLibrary::LoadResult::kLoaded);
  const KwFunctions& kw = library.Functions();
  EXPECT_EQ(kw.KwOpenPort("10.0.0.1"), -1);
  EXPECT_EQ(kw.KwOpenSearch(), -1);
  EXPECT_EQ(kw.KwSetUseICMP(1), 0);
  // A cleanup too many is refused and must not upset the count: the single startup that follows is
  // enough.
  EXPECT_EQ(kw.KwCleanup(), 0) << "never started";
  ASSERT_EQ(kw.KwStartup(nullptr), 1);
  EXPECT_EQ(kw.KwSetUseICMP(1), 1);
  EXPECT_EQ(kw.KwCleanup(), 1);
  EXPECT_EQ(kw.KwSetUseICMP(1), 0);
}

}  // namespace
}  // namespace rz::kwlink
