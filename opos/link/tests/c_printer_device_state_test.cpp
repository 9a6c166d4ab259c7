// CPrinterDeviceState with a recording client: claims across objects of one device name,
// status blocks reported to the claiming service object, online reports, error texts from
// the library's strings, and the wait of an error event.
#include "opos/link/c_printer_device_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace rz::opos {
namespace {

// The mutex guards `codes` and `posted`. The second needs it because RaiseErrorEvent runs on a
// worker thread while the test polls for the record.
class RecordingClient final : public DeviceStateClient {
 public:
  void FireStatusUpdate(std::int32_t code) override {
    std::lock_guard lock(mutex);
    codes.push_back(code);
  }
  void FireDirectIOEvent(std::int32_t value) override { directIO.push_back(value); }
  std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) override {
    // Packs both arguments into one number: mode 0 with flags 1 is stored as 1.
    restores.push_back(mode * 10 + flags);
    return 0;
  }
  void ApplyStatusErrorText(bool anyError, const std::string& text) override {
    // Without an error the passed text is ignored and "(none)" is stored, so the clearing call
    // shows up in the list too.
    errorTexts.push_back(anyError ? text : "(none)");
  }
  std::int32_t GetPowerState() const override { return powerStateProperty; }
  // Returning true takes the record over and keeps it alive in `posted`. On refusal the record is
  // destroyed on return.
  bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override {
    std::lock_guard lock(mutex);
    if (refusePost) return false;
    posted.push_back(std::move(record));
    return true;
  }
  // The pointer is borrowed from `posted` and ends with the next clear of that list.
  CErrorEventExt* Posted() {
    std::lock_guard lock(mutex);
    return posted.empty() ? nullptr : posted.back().get();
  }

  std::mutex mutex;
  std::vector<std::int32_t> codes;
  std::vector<std::int32_t> directIO;
  std::vector<std::int32_t> restores;
  std::vector<std::string> errorTexts;
  std::vector<std::unique_ptr<CErrorEventExt>> posted;
  // Equals kPowerUnknown, so a state that is online differs from it and is reported.
  std::int32_t powerStateProperty = 2000;
  bool refusePost = false;
};

class DeviceStateTest : public ::testing::Test {
 protected:
  // Claims exclude each other by device name, so the process id keeps parallel test runs from
  // blocking one another.
  std::string DeviceName() const { return "RZ240USBPRT_S" + std::to_string(GetCurrentProcessId()); }

  // Opened and claimed by `client` under the RZ240 device name.
  void OpenAndClaim(CPrinterDeviceState& state) {
    // The service must be added before it can claim. A failed ASSERT here leaves only this helper,
    // not the calling test.
    state.SetDeviceName(DeviceName());
    ASSERT_TRUE(state.AddService(&client, DeviceName()));
    ASSERT_TRUE(state.Claim(0, &client));
  }

  // Each state is built on these three; as fixture members they outlive the states local to a
  // test.
  CPrinterSettings settings;
  CLog log;
  win32::CriticalSection logLock;
  RecordingClient client;
};

// Adding a service does not make it the first service; the claim does. Only the holder can
// release, and only once, and removing a service that holds the claim frees it for the other
// object.
TEST_F(DeviceStateTest, ClaimSemaphoreExcludesOtherObjectsOfTheName) {
  CPrinterDeviceState first(settings, log, logLock), second(settings, log, logLock);
  RecordingClient other;
  ASSERT_TRUE(first.AddService(&client, DeviceName()));
  ASSERT_TRUE(second.AddService(&other, DeviceName()));
  EXPECT_EQ(first.GetFirstService(), nullptr);
  ASSERT_TRUE(first.Claim(0, &client));
  EXPECT_EQ(first.GetFirstService(), &client);
  EXPECT_FALSE(second.Claim(50, &other));
  EXPECT_FALSE(second.Release(&other)) << "nothing to give back";
  EXPECT_TRUE(first.Release(&client));
  EXPECT_FALSE(first.Release(&client));
  EXPECT_TRUE(second.Claim(0, &other));
  second.RemoveService(&other);  // gives the claim back
  EXPECT_TRUE(first.Claim(0, &client));
}

// A kernel namespace prefix and an empty name are both refused when adding, and the client that
// was not added cannot claim either.
TEST_F(DeviceStateTest, UnusableNamesAreRefused) {
  CPrinterDeviceState state(settings, log, logLock);
  EXPECT_FALSE(state.AddService(&client, "Global\\RZ240USBPRT"));
  EXPECT_FALSE(state.AddService(&client, ""));
  EXPECT_FALSE(state.Claim(0, &client));
}

TEST_F(DeviceStateTest, StatusBlocksReachTheClaimingService) {
  CPrinterDeviceState state(settings, log, logLock);
  OpenAndClaim(state);
  bool drawer = false;
  // 0x12 AND 0x93 is 0x12, not 0x10, so the first byte already rules the block out.
  EXPECT_FALSE(state.CheckAutoStatus({0x12, 0, 0, 0x0F}, drawer)) << "not an automatic status block";
  // 0x30 opens the cover, and its clear 0x04 bit gives the drawer flag. 0x40 for the overheated
  // head is ignored under an open cover. 0x0F sets both paper flags, of which only paper end is
  // reported, so the codes are 1 and 4.
  ASSERT_TRUE(state.CheckAutoStatus({0x30, 0x40, 0x0F, 0x0F}, drawer));
  EXPECT_TRUE(drawer);
  EXPECT_EQ(client.codes, (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(state.GetErrorType(), kErrorCoverOpen);
  EXPECT_EQ(state.GetErrorLevel(), 2);
  EXPECT_EQ(state.GetErrorStation(), 2);
  // Everything clears in one block: code 2 for the cover, and a single 5 although both paper flags
  // flip. With no error left, the restore is requested.
  ASSERT_TRUE(state.CheckAutoStatus({0x10, 0, 0, 0x0F}, drawer));
  EXPECT_EQ(client.codes, (std::vector<std::int32_t>{1, 4, 2, 5}));
  EXPECT_EQ(client.errorTexts, (std::vector<std::string>{"Paper End", "(none)"})) << "paper end is named first";
  EXPECT_EQ(client.restores, (std::vector<std::int32_t>{1})) << "mode 0, flags 1";
  EXPECT_EQ(state.GetErrorStation(), 0);
  state.ResetStatus();
  EXPECT_EQ(state.Flags(), StatusFlags{});
}

// Power must be online first, as the offline report moves it only from there. The error type stays
// fatal while the text names the power loss.
TEST_F(DeviceStateTest, FatalWithPowerOffIsNamedAsPowerOff) {
  CPrinterDeviceState state(settings, log, logLock);
  OpenAndClaim(state);
  state.SetPowerState(kPowerOnline);
  bool drawer = false;
  state.CheckAutoStatus({0x10, 0x20, 0, 0x0F}, drawer);
  state.ReportOnline(false);
  EXPECT_EQ(state.GetErrorType(), kErrorFatal);
  EXPECT_EQ(state.SelectErrorText(), "Power Off or Offline");
  EXPECT_EQ(state.GetErrorLevel(), 3);
}

// An offline report counts only from online, so the repeated one adds no second 200.
TEST_F(DeviceStateTest, OnlineReportsMovePowerAndReportCodes) {
  CPrinterDeviceState state(settings, log, logLock);
  OpenAndClaim(state);
  state.ReportOnline(false);
  EXPECT_TRUE(client.codes.empty()) << "power still unknown";
  state.SetPowerState(kPowerOnline);
  state.ReportOnline(false);
  state.ReportOnline(false);
  state.ReportOnline(true);
  EXPECT_EQ(client.codes, (std::vector<std::int32_t>{200, 201}));
  EXPECT_EQ(state.GetPowerState(), kPowerOnline);
  client.codes.clear();
  state.ReportCurrentStatus(client);
  // Cover closed, paper present, and 201 because the state's 2001 differs from the client's 2000.
  EXPECT_EQ(client.codes, (std::vector<std::int32_t>{2, 5, 201}));
}

// RaiseErrorEvent blocks, so each case runs it on a worker thread while the test plays the window.
// Only a retry answer makes it return true; clear, stop and refusal all give false.
TEST_F(DeviceStateTest, ErrorEventWaitEndsWithTheAnswerStopOrRefusal) {
  CPrinterDeviceState state(settings, log, logLock);
  OpenAndClaim(state);
  struct Case {
    const char* name;
    std::int32_t answer;  // given by the "window"; 0: none, the thread is stopped instead
    bool refuse;
    bool retry;
  };
  const Case cases[] = {
      {"retry", ErrorAnswer::kRetry, false, true},
      {"clear", ErrorAnswer::kClear, false, false},
      {"stopped", 0, false, false},
      {"not handed over", 0, true, false},
  };
  bool drawer = false;
  // 0x0C sets paper end without near end. It is set once and stands for all cases, giving the
  // record its error text.
  ASSERT_TRUE(state.CheckAutoStatus({0x10, 0, 0x0C, 0x0F}, drawer));  // paper end
  for (const Case& c : cases) {
    client.refusePost = c.refuse;
    // Drops the previous case's record, so the polling below cannot pick up an old one.
    client.posted.clear();
    // -1 is neither outcome, so a thread that never stored a result fails both expectations.
    std::atomic<int> result{-1};
    win32::WorkerThread output([&](const win32::StopFlag& stop) {
      result = state.RaiseErrorEvent(kErrorPaperEnd, client, stop) ? 1 : 0;
      return DWORD{0};
    });
    output.Start();
    // A refused record is never stored, so waiting for it would only run into the deadline.
    if (!c.refuse) {
      // Ten seconds bound the polling: a record that never comes fails the test instead of hanging
      // it.
      const ULONGLONG deadline = GetTickCount64() + 10000;
      while (client.Posted() == nullptr && GetTickCount64() < deadline) Sleep(1);
      CErrorEventExt* record = client.Posted();
      ASSERT_NE(record, nullptr) << c.name;
      EXPECT_EQ(record->ResultCode, 114) << c.name;
      EXPECT_EQ(record->ResultCodeExtended, 203) << c.name;
      EXPECT_EQ(record->ErrorText, "Paper End") << c.name;
      EXPECT_EQ(record->ErrorLocus, OPOS_EL_OUTPUT) << c.name;
      // The record is preset to retry, so the "clear" case also shows that the given answer
      // decides, not this preset.
      EXPECT_EQ(record->ErrorResponse, OPOS_ER_RETRY) << c.name;
      if (c.answer != 0) record->answer->Give(c.answer);
    }
    // In the "stopped" case nobody answers, and this stop is what ends the wait.
    output.Stop();
    EXPECT_EQ(result.load(), c.retry ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace rz::opos
