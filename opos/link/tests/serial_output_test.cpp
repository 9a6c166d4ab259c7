// The serial link's output path against the printer simulator: data-output, send and
// receive threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"
#include "pump.h"
#include "shared_port_fixture.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

// The service object as the output path sees it: records the completed OutputIDs and
// answers error events as the test says.
class RecordingOwner final : public OutputOwner, public DeviceStateClient {
 public:
  void PostNotice(std::uint32_t, std::int64_t, std::int64_t) override {}
  void PostWhenIdle() override {}
  void SetStateIdle() override {}
  void FireOutputCompleteEvent(std::int32_t outputId) override {
    std::lock_guard lock(mutex_);
    completed_.push_back(outputId);
  }
  DeviceStateClient& StateClient() override { return *this; }

  void FireStatusUpdate(std::int32_t) override {}
  void FireDirectIOEvent(std::int32_t) override {}
  std::int32_t RestorePrinter(std::int32_t, std::int32_t) override { return 0; }
  void ApplyStatusErrorText(bool, const std::string&) override {}
  std::int32_t GetPowerState() const override { return kPowerOnline; }
  bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override {
    ++errorEvents;
    record->answer->Give(answer.load());
    return true;
  }

  std::vector<std::int32_t> Completed() {
    std::lock_guard lock(mutex_);
    return completed_;
  }

  std::atomic<int> errorEvents{0};
  std::atomic<std::int32_t> answer{ErrorAnswer::kClear};

 private:
  // Lets the link add an OutputID on one thread while the test polls Completed() on another.
  std::mutex mutex_;
  std::vector<std::int32_t> completed_;
};

// Opens a serial link to the simulator and starts its threads for each test, with owner_ taking
// the events.
class SerialOutputTest : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    seamKey_ = "Software\\RZ240LinkTest\\" + id_;
    // Ties the simulator's port name to its control port on the loopback address, under a key of
    // this test's own. The order matters: id_ comes from the base SetUp, the key must exist before
    // LoadPortSeam reads it, and the link needs the seam before OpenPort.
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
    link_.SetPortSeam(seam_.get());
    link_.SetDeviceName("RZ240SER" + id_ + "PRT");
    link_.SetOutputOwner(&owner_);
    settings_.sendTimeout = "1500";
    ASSERT_EQ(link_.OpenPort(sim.PortName(), "115200,N,8,1,x", 0, 1, 0, id_, "5000"), OPOS_SUCCESS);
    link_.InitEnableState();
    ASSERT_EQ(link_.StartThreads(), 1);
  }
  // Threads stop before the port closes, and the base class ends the sharing process last.
  // ClosedPortRefusesRequests has already stopped and closed the link by then, so both calls must
  // bear being repeated.
  void TearDown() override {
    link_.StopThreads();
    link_.ClosePort();
    win32::DeleteKeyTree(HKEY_CURRENT_USER, seamKey_);
    SharedPortTest::TearDown();
  }

  // Returns the OutputID, or 0 when the link refuses the request. An asynchronous request asks for
  // a completion event at owner_; a synchronous one reports through the slot.
  std::int32_t Queue(std::vector<std::uint8_t> bytes, bool async, std::shared_ptr<ResultSlot> slot = nullptr) {
    auto request = std::make_unique<COutputRequest>();
    request->bytes = std::move(bytes);
    request->kind = async ? kNotifyAsync : kNotifySync;
    request->wantsCompletion = async;
    request->serviceObject = &owner_;
    request->slot = std::move(slot);
    return link_.AddOutputRequest(std::move(request), true);
  }

  // Returns -1 for a refused request, else the slot's value. If 20 seconds pass without an answer
  // the test fails and kPending is returned. The slot is shared with the request, so it outlives
  // this call if the link still holds it.
  std::int32_t SyncSend(std::vector<std::uint8_t> bytes) {
    auto slot = std::make_shared<ResultSlot>();
    if (Queue(std::move(bytes), false, slot) == 0) return -1;
    EXPECT_TRUE(harness::PumpUntil([&] { return slot->Value() != ResultSlot::kPending; }, 20000));
    return slot->Value();
  }

  std::string seamKey_;
  std::unique_ptr<ports::PortSeam> seam_;
  // Order matters from here: state_ refers to the settings, log and lock, and link_ points to
  // state_ and settings_. Members are destroyed in reverse, so link_ goes first.
  CPrinterSettings settings_;
  CLog log_;
  win32::CriticalSection logLock_;
  CPrinterDeviceState state_{settings_, log_, logLock_};
  RecordingOwner owner_;
  CCommDevice link_{nullptr, &state_, &settings_, nullptr, nullptr};
};

TEST_F(SerialOutputTest, SynchronousRequestIsAnsweredAndTimesOutWhenTheAnswerIsHeld) {
  EXPECT_EQ(SyncSend({'A', '\n'}), kErrorNone);
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(SyncSend({'B', '\n'}), kErrorTimeout);
  // The bound lies 100 ms under the 1500 set as sendTimeout, since GetTickCount64 moves in coarse
  // steps.
  EXPECT_GE(GetTickCount64() - start, 1400u);
  EXPECT_EQ(MapErrorToResultCode(kErrorTimeout).resultCode, OPOS_E_TIMEOUT);
}

TEST_F(SerialOutputTest, AsynchronousRequestsCompleteInOrderAndIdsWrap) {
  link_.SetOutputIdCounter(65534);
  // A braced list is evaluated left to right, so the requests are queued in the order 1, 2, 3.
  // From 65534 the ids run 65535, 1, 2: the wrap passes over 0, which would read as a refusal.
  const std::vector<std::int32_t> ids = {Queue({'1', '\n'}, true), Queue({'2', '\n'}, true), Queue({'3', '\n'}, true)};
  EXPECT_EQ(ids, (std::vector<std::int32_t>{65535, 1, 2}));
  EXPECT_TRUE(harness::PumpUntil([&] { return owner_.Completed().size() == 3; }, 20000));
  EXPECT_EQ(owner_.Completed(), ids);
}

TEST_F(SerialOutputTest, LongRequestReachesThePrinterWhole) {
  std::vector<std::uint8_t> data(2489);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>('a' + i % 26);
  EXPECT_EQ(SyncSend(data), kErrorNone);
  EXPECT_EQ(sim.Query("received"), "2500") << "the bytes and the 11-byte process-id request";
}

TEST_F(SerialOutputTest, CoverOpenRaisesErrorEventAndClearDropsWithoutOutputComplete) {
  ASSERT_EQ(sim.Control("cover open"), "OK");
  // The open cover must be known to the state before the request is queued, or the request might
  // be printed without an error event.
  ASSERT_TRUE(harness::PumpUntil([&] { return state_.GetErrorType() == kErrorCoverOpen; }, 10000));
  owner_.answer = ErrorAnswer::kClear;
  Queue({'X', '\n'}, true);
  EXPECT_TRUE(harness::PumpUntil([&] { return owner_.errorEvents.load() >= 1; }, 10000));
  ASSERT_EQ(sim.Control("cover closed"), "OK");
  // That nothing completes cannot be waited for, so a request wrongly kept gets half a second
  // after the cover closes to show itself.
  Sleep(500);
  EXPECT_TRUE(owner_.Completed().empty());
  EXPECT_TRUE(link_.Queues().WaitingIds().empty());
}

TEST_F(SerialOutputTest, ClosedPortRefusesRequests) {
  link_.StopThreads();
  link_.ClosePort();
  EXPECT_EQ(Queue({'A'}, false, std::make_shared<ResultSlot>()), 0);
}

}  // namespace
}  // namespace rz::opos
