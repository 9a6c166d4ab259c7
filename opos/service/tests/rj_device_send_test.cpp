// The receipt station's output through the serial link against the printer simulator:
// synchronous and asynchronous sends, the time-out, and synchronous requests the link lets
// go of without sending.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/error_types.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/result_codes.h"
#include "opos/translate/item_builders.h"
#include "opos/translate/item_codes.h"
#include "ports/port_seam.h"
#include "pump.h"
#include "shared_port_fixture.h"
#include "win32/registry.h"

namespace rz::opos {
namespace {

// An upper limit only: a wait ends as soon as its condition holds.
constexpr DWORD kWaitMs = 20000;

// The service object as the link sees it: completed OutputIDs are recorded, error events
// answered with clear.
class RecordingOwner final : public OutputOwner, public DeviceStateClient {
 public:
  // Counts the notices without looking at their content; the counter is atomic because the link
  // posts from its own threads.
  void PostNotice(std::uint32_t, std::int64_t, std::int64_t) override { ++notices; }
  void PostWhenIdle() override {}
  void SetStateIdle() override {}
  // Runs on a thread of the link while the test thread may be reading the list, hence the lock.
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
  // The answer is given within the call, so the thread that raised the error does not have to wait
  // for an application.
  bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override {
    record->answer->Give(ErrorAnswer::kClear);
    return true;
  }
  // Returns a copy made under the lock, so the caller can compare it while further completions
  // come in.
  std::vector<std::int32_t> Completed() {
    std::lock_guard lock(mutex_);
    return completed_;
  }

  std::atomic<int> notices{0};

 private:
  std::mutex mutex_;
  std::vector<std::int32_t> completed_;
};

// Connects a real link and station to the simulator. SetUp opens the port but starts no threads;
// each test that needs sending calls StartThreads itself, because the test of dropped requests
// depends on a request staying in the queue.
class ReceiptStationOnSimulatorTest : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    // The id in the key keeps the port mappings of different runs apart.
    seamKey_ = "Software\\RZ240StationTest\\" + id_;
    // Maps the port name to the simulator's TCP address. It must be written before LoadPortSeam
    // reads it, and the link must have the seam before OpenPort.
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
    link_.SetPortSeam(seam_.get());
    link_.SetDeviceName("RZ240SER" + id_ + "PRT");
    link_.SetOutputOwner(&owner_);
    station_.SetOutputOwner(&owner_);
    // Short, in milliseconds, so that the withheld answer below times out quickly.
    settings_.sendTimeout = "1500";
    ASSERT_EQ(link_.OpenPort(sim.PortName(), "115200,N,8,1,x", 0, 1, 0, id_, "5000"), OPOS_SUCCESS);
    link_.InitEnableState();
  }
  void TearDown() override {
    // The threads end before the port they use is closed. This also runs after tests that started
    // no threads or have closed the port themselves.
    link_.StopThreads();
    link_.ClosePort();
    win32::DeleteKeyTree(HKEY_CURRENT_USER, seamKey_);
    SharedPortTest::TearDown();
  }

  std::string Commands() { return sim.RecordedCommands(); }
  // Wraps the text as raw data, so the number of bytes reaching the printer is known exactly.
  std::unique_ptr<CPrintData> Raw(const std::string& text) {
    auto block = station_.CreatePrintData(2);
    AddRawData(*block, 1, std::vector<std::uint8_t>(text.begin(), text.end()));
    return block;
  }

  std::string seamKey_;
  std::unique_ptr<ports::PortSeam> seam_;
  CPrinterSettings settings_;
  CLog log_;
  win32::CriticalSection logLock_;
  // Declared after the settings, log and lock it refers to, and before the link that points to it;
  // the owner likewise comes before the link that reports to it.
  CPrinterDeviceState state_{settings_, log_, logLock_};
  RecordingOwner owner_;
  CCommDevice link_{nullptr, &state_, &settings_, nullptr, nullptr};
  CRJDevice station_{nullptr, &settings_, &link_, nullptr};
};

TEST_F(ReceiptStationOnSimulatorTest, SynchronousSendIsAnsweredAndAWithheldAnswerTimesOut) {
  ASSERT_EQ(link_.StartThreads(), 1);
  long outputId = 0;
  EXPECT_EQ(station_.Send(Raw("Hi\n"), 0, 1, &outputId), kErrorNone);
  EXPECT_EQ(outputId, 2) << "synchronous requests take an OutputID too";
  // "Hi\n" has 3 bytes, and 3 + 11 is 14.
  EXPECT_EQ(sim.Query("received"), "14") << "the raw bytes and the 11-byte process-id request";

  // The simulator still takes the data but keeps back its answers, so the request is sent and
  // never completes.
  ASSERT_EQ(sim.Control("answers hold"), "OK");
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(station_.Send(Raw("Held\n"), 0, 1, &outputId), kErrorTimeout);
  // A little below the 1500 ms of the setting, because GetTickCount64 advances in steps of several
  // milliseconds.
  EXPECT_GE(GetTickCount64() - start, 1400u);
  // The request that timed out has used up its OutputID all the same.
  EXPECT_EQ(outputId, 3);
  EXPECT_EQ(MapErrorToResultCode(kErrorTimeout).resultCode, OPOS_E_TIMEOUT);
}

TEST_F(ReceiptStationOnSimulatorTest, AsynchronousSendsCompleteInOrderWithTheirNotices) {
  ASSERT_EQ(link_.StartThreads(), 1);
  std::vector<std::int32_t> ids;
  for (const char* text : {"one\n", "two\n", "three\n"}) {
    long outputId = 0;
    // 0 means the request was accepted; its completion arrives later through the owner.
    ASSERT_EQ(station_.Send(Raw(text), 1, 1, &outputId), 0);
    ids.push_back(static_cast<std::int32_t>(outputId));
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 4}));
  // The printer's answer may be read before the data-output thread has posted the notice of
  // the same request: the two come in either order.
  EXPECT_TRUE(
      harness::PumpUntil([&] { return owner_.Completed().size() == 3 && owner_.notices.load() == 3; }, kWaitMs))
      << "a send-complete notice for each; notices " << owner_.notices.load();
  // Compares the order too: the completions must come in the order of the sends.
  EXPECT_EQ(owner_.Completed(), ids);
}

// With no data-output thread nothing takes the request; ClearOutput and the port's close
// drop it and the waiting caller gets an error instead of waiting for ever.
TEST_F(ReceiptStationOnSimulatorTest, DroppedSynchronousRequestEndsTheWaitWithAnError) {
  // The close comes last, since the first pass needs the port open and nothing opens it again.
  for (const bool byClose : {false, true}) {
    // Send blocks until the request is settled, so it runs on a thread of its own while this one
    // drops the request.
    auto waiting = std::async(std::launch::async, [&] {
      long outputId = 0;
      return station_.Send(Raw("never sent\n"), 0, 1, &outputId);
    });
    // The request has to be in the queue before it is dropped; otherwise ClearOutput could run too
    // early and leave the caller waiting.
    ASSERT_TRUE(harness::PumpUntil([&] { return link_.Queues().NormalCount() == 1; }, kWaitMs));
    if (byClose) {
      link_.ClosePort();
    } else {
      station_.ClearOutput();
    }
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const std::int32_t result = waiting.get();
    EXPECT_EQ(result, kErrorRequestDropped);
    EXPECT_EQ(MapErrorToResultCode(result).resultCode, OPOS_E_FAILURE);
  }
}

TEST_F(ReceiptStationOnSimulatorTest, SynchronousBlockWithoutBytesDoesNotHangItsCaller) {
  ASSERT_EQ(link_.StartThreads(), 1);
  auto block = station_.CreatePrintData(2);
  block->Append(kItemEmbeddedData, {});  // an item that yields no bytes
  // Sent from another thread, so that a caller left hanging shows as a failed wait below.
  auto waiting = std::async(std::launch::async, [&] {
    long outputId = 0;
    return station_.Send(std::move(block), 0, 1, &outputId);
  });
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), 0) << "the request still asks for and gets its completion answer";
}

TEST_F(ReceiptStationOnSimulatorTest, NvBitmapIsDefinedOnlyWhenItFits) {
  ASSERT_EQ(link_.StartThreads(), 1);
  RasterImage image;
  image.rows = 8;
  image.width = 8;
  // 8 rows of 8 dots, one bit to a dot, make one byte a row and 8 bytes for the plane.
  image.plane1.assign(8, 0xFF);
  image.planeBytes = 8;
  // A null image removes the stored bitmap and defines no new one.
  EXPECT_EQ(station_.DownloadNVBitmap(nullptr, 2, 1), OPOS_SUCCESS) << "delete only";
  EXPECT_NE(Commands().find(" delete "), std::string::npos) << Commands();
  EXPECT_EQ(Commands().find(" define "), std::string::npos);

  ASSERT_EQ(sim.Control("nv-capacity 4096"), "OK");
  EXPECT_EQ(station_.DownloadNVBitmap(&image, 2, 1), OPOS_SUCCESS);
  EXPECT_NE(Commands().find(" define "), std::string::npos) << Commands();

  // Forgets the recorded commands; the define of the step before would otherwise still be found
  // below.
  ASSERT_EQ(sim.Control("clear"), "OK");
  ASSERT_EQ(sim.Control("nv-capacity 16"), "OK");
  // 8 + 24 is 32, more than the 16 available, so the bitmap is refused before any define command
  // goes out.
  EXPECT_EQ(station_.DownloadNVBitmap(&image, 2, 2), OPOS_E_EXTENDED) << "8 bytes and 24 of overhead do not fit";
  EXPECT_EQ(Commands().find(" define "), std::string::npos) << Commands();
}

}  // namespace
}  // namespace rz::opos
