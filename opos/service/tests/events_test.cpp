// Events through the hidden window: a test control object receives them on the thread that
// called OpenService, one at a time and in order; freezing holds them back; an error
// event's answer reaches the thread that waits for it, and nothing is left hanging when
// the device is disabled or the object destroyed while an answer is due.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/com_ptr.h"
#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "pump.h"
#include "test_control_object.h"
#include "win32/worker_thread.h"

namespace rz::opos {
namespace {

using harness::PumpFor;
using harness::PumpUntil;
using testing::DeviceEntryKey;
using testing::FakeDeviceLink;
using testing::TestControlObject;
using Strings = std::vector<std::string>;

constexpr DWORD kWaitMs = 10000;

// A thread that plays the link's output thread: it raises one error event and waits.
class ErrorWaiter {
 public:
  ErrorWaiter(CPrinterDeviceState& state, DeviceStateClient& service, std::int32_t errorType)
      : observer_(service, posted_), thread_([this, &state, errorType](const win32::StopFlag& stop) {
          retry_ = state.RaiseErrorEvent(errorType, observer_, stop) ? 1 : 0;
          return DWORD{0};
        }) {
    thread_.Start();
  }
  // -1 while it waits, then 1 for retry, 0 for clear.
  int Answer() const { return retry_.load(); }
  // Whether the error record has been handed to the service object.
  bool Posted() const { return posted_.load(); }
  void Stop() { thread_.Stop(); }

 private:
  // The service object as the waiting thread sees it, noting when the record goes out.
  class PostObserver final : public DeviceStateClient {
   public:
    PostObserver(DeviceStateClient& service, std::atomic<bool>& posted) : service_(service), posted_(posted) {}
    void FireStatusUpdate(std::int32_t code) override { service_.FireStatusUpdate(code); }
    void FireDirectIOEvent(std::int32_t value) override { service_.FireDirectIOEvent(value); }
    std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) override {
      return service_.RestorePrinter(mode, flags);
    }
    void ApplyStatusErrorText(bool anyError, const std::string& text) override {
      service_.ApplyStatusErrorText(anyError, text);
    }
    std::int32_t GetPowerState() const override { return service_.GetPowerState(); }
    bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override {
      const bool posted = service_.PostErrorEvent(std::move(record));
      posted_ = true;
      return posted;
    }

   private:
    DeviceStateClient& service_;
    std::atomic<bool>& posted_;
  };

  std::atomic<int> retry_{-1};
  std::atomic<bool> posted_{false};
  PostObserver observer_;
  win32::WorkerThread thread_;
};

// Waits, without pumping messages, until the waiter's record has been posted.
bool AwaitPosted(const ErrorWaiter& waiter) {
  for (DWORD waited = 0; waited < kWaitMs; waited += 5) {
    if (waiter.Posted()) return true;
    Sleep(5);
  }
  return waiter.Posted();
}

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    printer = testing::MakePrinterOnFakeLink(link);
    control = new TestControlObject;
  }
  void TearDown() override {
    printer.reset();
    control->Release();
    CoUninitialize();
  }

  // Opened, claimed and enabled; the status report of the enable has been delivered.
  void Enable() {
    ASSERT_EQ(printer->OpenService("POSPrinter", key.DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->Claim(1000), OPOS_SUCCESS);
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    ASSERT_EQ(printer->Properties().ResultCode, OPOS_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 2; }, kWaitMs));
    ASSERT_EQ(control->Texts(), (Strings{"StatusUpdate 12", "StatusUpdate 26"}));
  }

  // What reaches the control object of an event that `fire` queues and the event thread hands
  // to the window just before the device is disabled.
  Strings DeliveredAfterDisabling(const std::function<void()>& fire) {
    const std::size_t before = control->CallCount();
    const HWND window = printer->WindowHandle();
    const UINT notify = ServiceMessages::Get().fireEventNotify;
    fire();
    MSG message;
    const auto handedOver = [&] { return PeekMessageA(&message, window, notify, notify, PM_NOREMOVE) != FALSE; };
    const ULONGLONG start = GetTickCount64();
    while (!handedOver() && GetTickCount64() - start < kWaitMs) Sleep(1);
    EXPECT_TRUE(handedOver()) << "the record was not handed to the window";
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 0);
    EXPECT_EQ(printer->GetDeviceEnabled(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !handedOver(); }, kWaitMs));
    const Strings texts = control->Texts();
    return Strings(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end());
  }

  Strings TextsAfterEnable() const {
    Strings texts = control->Texts();
    texts.erase(texts.begin(), texts.begin() + 2);
    return texts;
  }

  DeviceEntryKey key{"RZ240USB", {}};
  std::shared_ptr<FakeDeviceLink::Record> link = std::make_shared<FakeDeviceLink::Record>();
  std::unique_ptr<CPOSPrinter> printer;
  TestControlObject* control = nullptr;
};

TEST_F(EventsTest, ArriveOnTheOpenServiceThreadInOrderOneAtATime) {
  Enable();
  control->pumpInsideMs = 5;  // a handler that pumps must not let the next event in
  win32::WorkerThread producer([&](const win32::StopFlag&) {
    for (long id = 1; id <= 5; ++id) printer->FireOutputCompleteEvent(id);
    bool drawer = false;
    printer->DeviceState().CheckAutoStatus({0x30, 0, 0, 0x0F}, drawer);  // cover opens
    printer->FireDirectIOEvent(0x41);
    printer->DeviceState().CheckAutoStatus({0x10, 0, 0x0F, 0x0F}, drawer);  // closed, out of paper
    return DWORD{0};
  });
  producer.Start();
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 11; }, kWaitMs)) << control->CallCount();
  producer.Stop();
  EXPECT_EQ(TextsAfterEnable(), (Strings{"OutputComplete 1", "OutputComplete 2", "OutputComplete 3", "OutputComplete 4",
                                         "OutputComplete 5", "StatusUpdate 11", "DirectIO 101/65/",
                                         "StatusUpdate 12", "StatusUpdate 24"}));
  for (const auto& call : control->Calls()) EXPECT_EQ(call.threadId, GetCurrentThreadId()) << call.text;
  EXPECT_EQ(control->Overlaps(), 0);
  EXPECT_EQ(printer->Conditions().receipt, (ReceiptConditions{0, 1, 0}));
}

TEST_F(EventsTest, FrozenEventsWaitAndAllArriveAfterUnfreezing) {
  Enable();
  struct Freeze {
    const char* name;
    void (*set)(CPOSPrinter&, long);
  };
  const Freeze freezes[] = {
      {"FreezeEvents", [](CPOSPrinter& p, long on) { p.SetPropertyNumber(PIDX_FreezeEvents, on); }},
      {"COFreezeEvents", [](CPOSPrinter& p, long on) { p.COFreezeEvents(on); }},
  };
  long id = 0;
  for (const Freeze& freeze : freezes) {
    const std::size_t before = control->CallCount();
    freeze.set(*printer, 1);
    for (int i = 0; i < 3; ++i) printer->FireOutputCompleteEvent(++id);
    PumpFor(300);
    EXPECT_EQ(control->CallCount(), before) << freeze.name;
    EXPECT_EQ(printer->QueuedEventCount(), 3u) << freeze.name;
    freeze.set(*printer, 0);
    ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == before + 3; }, kWaitMs)) << freeze.name;
  }
  EXPECT_EQ(TextsAfterEnable(), (Strings{"OutputComplete 1", "OutputComplete 2", "OutputComplete 3",
                                         "OutputComplete 4", "OutputComplete 5", "OutputComplete 6"}));
}

struct AnswerCase {
  const char* name;
  long response;
  bool controlFails;
  int answer;  // 1 retry, 0 clear
  long state;
};

// The application's ErrorResponse reaches the waiting thread; a control object whose
// SOError fails counts as clear.
TEST_F(EventsTest, ErrorResponseReachesTheWaitingThread) {
  Enable();
  bool drawer = false;
  printer->DeviceState().CheckAutoStatus({0x30, 0, 0, 0x0F}, drawer);  // cover opens: ErrorString names it
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 3; }, kWaitMs));
  const AnswerCase cases[] = {
      {"retry", OPOS_ER_RETRY, false, 1, OPOS_S_BUSY},
      {"clear", OPOS_ER_CLEAR, false, 0, OPOS_S_ERROR},
      {"control object fails", OPOS_ER_RETRY, true, 0, OPOS_S_ERROR},
  };
  for (const AnswerCase& c : cases) {
    control->errorResponse = c.response;
    control->failError = c.controlFails;
    printer->SetState(OPOS_S_IDLE);
    const std::size_t before = control->CallCount();
    ErrorWaiter waiter(printer->DeviceState(), *printer, kErrorCoverOpen);
    ASSERT_TRUE(PumpUntil([&] { return waiter.Answer() != -1; }, kWaitMs)) << c.name;
    EXPECT_EQ(waiter.Answer(), c.answer) << c.name;
    EXPECT_EQ(printer->GetState(), c.state) << c.name;
    waiter.Stop();
    if (!c.controlFails) {
      ASSERT_EQ(control->CallCount(), before + 1) << c.name;
      EXPECT_EQ(control->Texts().back(), "Error 114/201/1/11") << c.name;
    }
    EXPECT_EQ(printer->Conditions().ErrorString, "Cover Open") << c.name;
  }
}

// Disabling drops the pending error event, answered clear; a stopped waiter ends as clear.
TEST_F(EventsTest, PendingErrorEventNeverHoldsItsThread) {
  Enable();
  printer->COFreezeEvents(1);
  ErrorWaiter dropped(printer->DeviceState(), *printer, kErrorPaperEnd);
  ASSERT_TRUE(PumpUntil([&] { return printer->QueuedEventCount() == 1; }, kWaitMs));
  printer->SetPropertyNumber(PIDX_DeviceEnabled, 0);
  EXPECT_EQ(printer->Properties().ResultCode, OPOS_SUCCESS);
  EXPECT_EQ(printer->GetDeviceEnabled(), 0);
  ASSERT_TRUE(PumpUntil([&] { return dropped.Answer() != -1; }, kWaitMs));
  EXPECT_EQ(dropped.Answer(), 0);
  dropped.Stop();

  ErrorWaiter stopped(printer->DeviceState(), *printer, kErrorPaperEnd);
  stopped.Stop();  // returns only once the wait has ended
  EXPECT_EQ(stopped.Answer(), 0);
}

TEST_F(EventsTest, DestroyingWhileEventsArePendingEndsCleanly) {
  Enable();
  printer->SetPropertyNumber(PIDX_FreezeEvents, 1);
  for (long id = 1; id <= 20; ++id) printer->FireOutputCompleteEvent(id);
  ErrorWaiter waiter(printer->DeviceState(), *printer, kErrorFatal);
  ASSERT_TRUE(PumpUntil([&] { return printer->QueuedEventCount() >= 21; }, kWaitMs));
  ErrorWaiter unqueued(printer->DeviceState(), *printer, kErrorHeadHot);  // its message is never pumped
  ASSERT_TRUE(AwaitPosted(unqueued));
  printer.reset();
  PumpFor(100);  // whatever was posted to the destroyed window goes nowhere
  waiter.Stop();
  unqueued.Stop();
  EXPECT_EQ(waiter.Answer(), 0);
  EXPECT_EQ(unqueued.Answer(), 0);
  EXPECT_EQ(control->CallCount(), 2u);
  EXPECT_EQ(link->closes.load(), 1);
}

// The window's messages carry cookies that must name a live record: anything else posted
// to the window (by any process on the desktop) is ignored.
TEST_F(EventsTest, ForeignMessagesAreIgnored) {
  Enable();
  const HWND window = printer->WindowHandle();
  const ServiceMessages& messages = ServiceMessages::Get();
  for (WPARAM cookie : {WPARAM{0}, WPARAM{7}, WPARAM{0x12345678}}) {
    PostMessageA(window, messages.fireEventNotify, cookie, 0);
    PostMessageA(window, messages.queryRetry, 0, static_cast<LPARAM>(cookie));
  }
  PumpFor(200);
  EXPECT_EQ(control->CallCount(), 2u);
  EXPECT_EQ(printer->QueuedEventCount(), 0u);
  printer->FireOutputCompleteEvent(9);
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 3; }, kWaitMs));
  PumpFor(100);
  EXPECT_EQ(TextsAfterEnable(), (Strings{"OutputComplete 9"}));
}

// A record already handed to the window when the device is disabled: a DirectIO event is
// dropped, any other still fires.
TEST_F(EventsTest, DirectIOAfterDisableIsDroppedOthersStillFire) {
  Enable();
  EXPECT_EQ(DeliveredAfterDisabling([&] { printer->FireDirectIOEvent(1); }), Strings{});
  printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 4; }, kWaitMs)) << "the status report of the enable";
  EXPECT_EQ(DeliveredAfterDisabling([&] { printer->FireOutputCompleteEvent(3); }), Strings{"OutputComplete 3"});
}

TEST_F(EventsTest, IdleNoticeOnlyWhenAsked) {
  Enable();
  const HWND window = printer->WindowHandle();
  SendMessageA(window, ServiceMessages::Get().whenIdle, 0, 0);
  PumpFor(100);
  EXPECT_EQ(control->CallCount(), 2u);
}

TEST_F(EventsTest, FirmwareProgressAndFinalStatus) {
  Enable();
  printer->FireUpdateFirmwareStatus(24);
  printer->FireUpdateFirmwareStatus(2200);
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 4; }, kWaitMs));
  EXPECT_EQ(TextsAfterEnable(), (Strings{"StatusUpdate 2124", "StatusUpdate 2200"}));
}

}  // namespace
}  // namespace rz::opos
